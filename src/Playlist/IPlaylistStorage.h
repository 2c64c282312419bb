#pragma once

#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Instance/IFileStorageClass.h"
#include "Classes/Objects/IUpdateObject.h"

#include <QString>

class IPlaylist;
class IPlaylistExporter;
class IProgressIndicator;
class IStrings;

// A playlist file format: an importer reads a file into a new playlist, an exporter writes a
// playlist into a file. The factory lists them under IPlaylistImporter and IPlaylistExporter; their
// factory classes answer IFileStorageClass (extensions and dialog filter lines) without an object.
// An object is used by one thread at a time.
class IFileStorage : public virtual IUpdateObject {
public:
  static constexpr TGUID IID = "{6E2B4F80-1C3D-4A95-B7E6-0F9D8C2A5B14}"_guid;

  // A copy of the problems met by every import this object did, one line each.
  virtual Ref<IStrings> GetWarnings() = 0;
};

class IPlaylistStorage : public virtual IFileStorage {
public:
  static constexpr TGUID IID = "{9A4C1E27-5B80-4F36-8D2A-E71C06B3F958}"_guid;
};

// The reference database of an import is the database model's; opaque here until it exists.
using TReferenceDatabase = Ref<IInterface>;

class IPlaylistImporter : public virtual IPlaylistStorage {
public:
  static constexpr TGUID IID = kPlaylistImporterGUID;

  // The day, hour and block a file name stands for in the style ("2019-03-15-14-2" is 15 March
  // 2019, 14:00, block 2); false, out values untouched, for a name that is no such slot.
  virtual bool FilenameToSlot(const QString& iFilename, TPlaylistImportStyle iStyle, TDateTime& oSlot,
                              int& oBlock) = 0;
  // The whole file; a null indicator stands for one that does nothing.
  virtual Ref<IPlaylist> LoadPlaylist(const QString& iFilename, const TReferenceDatabase& iReferenceDatabase,
                                      TFileImportTasks iFileImportTasks,
                                      const Ref<IProgressIndicator>& iProgressIndicator) = 0;
  // The hour (a part index: hour 5 is the sixth part of the file) as the split mode cuts it.
  virtual Ref<IPlaylist> LoadPlaylistHour(const QString& iFilename, int iHour,
                                          TPlaylistSplitMode iHourSplitMode,
                                          const QString& iHourSplitParameter,
                                          const TReferenceDatabase& iReferenceDatabase,
                                          TFileImportTasks iFileImportTasks,
                                          const Ref<IProgressIndicator>& iProgressIndicator) = 0;
  // The block (numbered from 1) of the hour (-1: of the whole file).
  virtual Ref<IPlaylist> LoadPlaylistBlock(
      const QString& iFilename, int iHour, int iBlock, TPlaylistSplitMode iHourSplitMode,
      const QString& iHourSplitParameter, TPlaylistSplitMode iBlockSplitMode,
      const QString& iBlockSplitParameter, const TReferenceDatabase& iReferenceDatabase,
      TFileImportTasks iFileImportTasks, const Ref<IProgressIndicator>& iProgressIndicator) = 0;
  // The exporter of the same format; none when the format is read only.
  virtual Ref<IPlaylistExporter> CreateExporter() = 0;
};

class IPlaylistExporter : public virtual IPlaylistStorage {
public:
  static constexpr TGUID IID = kPlaylistExporterGUID;

  // Raises the file system's errors.
  virtual void SavePlaylist(const Ref<IPlaylist>& iPlaylist, const QString& iFilename,
                            const Ref<IProgressIndicator>& iProgressIndicator) = 0;
};
