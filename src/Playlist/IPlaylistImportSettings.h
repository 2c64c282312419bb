#pragma once

#include "Classes/Config/IBaseConfigObject.h"
#include "Classes/Formats/TrevalonTypes.h"

// Where playlists that other systems produce lie and how they are read: a folder of files named
// by a template, the importer (class ID) that reads them, what one file holds (a day, an hour or a
// block) and how a day is cut into hours and an hour into blocks; or, with an outside importer
// (class ID under IExtPlaylistImporter), its own settings instead. Getters read under the object's
// lock, setters mark a change only when the value differs. Any thread.
class IPlaylistImportSettings : public virtual IBaseConfigObject {
public:
  static constexpr TGUID IID = "{380E7140-DA3C-46E7-87DE-27ED27070605}"_guid;

  virtual QString GetExtSource() = 0;
  virtual void SetExtSource(const QString& iValue) = 0;
  // A new copy of the outside importer's settings.
  virtual Ref<IConfigValues> GetExtConfig() = 0;
  // Copies the values and marks every change.
  virtual void SetExtConfig(const Ref<IConfigValues>& iValue) = 0;
  virtual TPlaylistImportStyle GetImportStyle() = 0;
  virtual void SetImportStyle(TPlaylistImportStyle iValue) = 0;
  virtual TPlaylistSplitMode GetHourSplitMode() = 0;
  virtual void SetHourSplitMode(TPlaylistSplitMode iValue) = 0;
  // A duration or a title, as the split mode wants it.
  virtual QString GetHourSplitParameter() = 0;
  virtual void SetHourSplitParameter(const QString& iValue) = 0;
  virtual TPlaylistSplitMode GetBlockSplitMode() = 0;
  virtual void SetBlockSplitMode(TPlaylistSplitMode iValue) = 0;
  virtual QString GetBlockSplitParameter() = 0;
  virtual void SetBlockSplitParameter(const QString& iValue) = 0;
  // The class ID of the playlist importer.
  virtual QString GetFileFormat() = 0;
  virtual void SetFileFormat(const QString& iValue) = 0;
  virtual QString GetSourceFolder() = 0;
  virtual void SetSourceFolder(const QString& iValue) = 0;
  // Date codes of text templates, "%B"/"%2B"/"%3B" for the block, "%N"/"%2N"/"%3N" for the region.
  virtual QString GetFilenameFormat() = 0;
  virtual void SetFilenameFormat(const QString& iValue) = 0;
  virtual TFileImportTasks GetFileImportTasks() = 0;
  virtual void SetFileImportTasks(TFileImportTasks iValue) = 0;
  // The source folder, or "not configured".
  virtual QString GetSummary() = 0;
};
