#pragma once

#include "Playlist/TBaseFileStorage.h"

#include <map>

class IDatabase;
class IDBConnection;

class IPlaylistItem;

// Playlists cut out of a loaded playlist, by part number.
using TPlaylistParts = std::map<int, Ref<IPlaylist>>;

// The base of every playlist importer: the public load operations, the day, hour and block a file
// name stands for, the cutting of a loaded playlist into hours and blocks by a split mode, and the
// items made from the IDs of a library database. Subclasses read their format in DoLoadPlaylist
// and, when they declare SupportsHourFilterAttribute or SupportsBlockFilterAttribute, pick hours
// and blocks out of a file in DoLoadPlaylistHourBlock.
//
// Hours and blocks cut with an explicit split mode are kept for the next call and handed out as
// copies; the cache is keyed by the file, its modification time, the split modes and parameters
// and the hour, so a changed file or another way of cutting is loaded anew.
class TBasePlaylistImporter : public TBaseFileStorage, public virtual IPlaylistImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBasePlaylistImporter(const Ref<IInstanceData>& iInstance);
  ~TBasePlaylistImporter() override;

  // Names that match the style's pattern but give no valid date are no slot either.
  bool FilenameToSlot(const QString& iFilename, TPlaylistImportStyle iStyle, TDateTime& oSlot,
                      int& oBlock) override;
  Ref<IPlaylist> LoadPlaylist(const QString& iFilename, const TReferenceDatabase& iReferenceDatabase,
                              TFileImportTasks iFileImportTasks,
                              const Ref<IProgressIndicator>& iProgressIndicator) override;
  Ref<IPlaylist> LoadPlaylistHour(const QString& iFilename, int iHour, TPlaylistSplitMode iHourSplitMode,
                                  const QString& iHourSplitParameter,
                                  const TReferenceDatabase& iReferenceDatabase,
                                  TFileImportTasks iFileImportTasks,
                                  const Ref<IProgressIndicator>& iProgressIndicator) override;
  Ref<IPlaylist> LoadPlaylistBlock(const QString& iFilename, int iHour, int iBlock,
                                   TPlaylistSplitMode iHourSplitMode, const QString& iHourSplitParameter,
                                   TPlaylistSplitMode iBlockSplitMode, const QString& iBlockSplitParameter,
                                   const TReferenceDatabase& iReferenceDatabase,
                                   TFileImportTasks iFileImportTasks,
                                   const Ref<IProgressIndicator>& iProgressIndicator) override;
  Ref<IPlaylistExporter> CreateExporter() override;

  // Cuts the playlist into parts numbered consecutively from iFirstPart (smAutomatic is not a way
  // of cutting). The parts hold the entries themselves; no part is empty.
  static TPlaylistParts SplitPlaylist(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iPlaylist,
                                      TPlaylistSplitMode iMode, const QString& iParameter, int iFirstPart);

protected:
  // Starts the state of one import: file, reference database, database lookup and line context.
  virtual void BeginImport(const QString& iFilename, const TReferenceDatabase& iReferenceDatabase);
  // Hour or block -1: all hours or all blocks. Only called for classes that declare
  // SupportsHourFilterAttribute or SupportsBlockFilterAttribute; others raise the automatic-split
  // message.
  virtual Ref<IPlaylist> DoLoadPlaylistHourBlock(const QString& iFilename, int iHour, int iBlock,
                                                 const TReferenceDatabase& iReferenceDatabase,
                                                 TFileImportTasks iFileImportTasks,
                                                 const Ref<IProgressIndicator>& iProgressIndicator);
  virtual Ref<IPlaylist> DoLoadPlaylist(const QString& iFilename,
                                        const TReferenceDatabase& iReferenceDatabase,
                                        TFileImportTasks iFileImportTasks,
                                        const Ref<IProgressIndicator>& iProgressIndicator) = 0;

  // The library item with the ID (iMode 0: database ID, 1: external ID, 2: as the database says);
  // never raises: a failure becomes a warning line and an error item commented with the context.
  Ref<IPlaylistItem> CreateDatabaseItem(const QString& iID, int iMode);
  // The database CreateDatabaseItem asks: the reference database, else the instance's first
  // enabled one; none when there is neither.
  Ref<IDatabase> ImportDatabase();

  const QString& CurrentFilename() const { return fCurrentFilename; }
  // The text that describes the line being imported; the comment of its error items.
  QString fCurrentContext;

private:
  bool DeclaresAttribute(std::string_view iKind);
  // The file as its modification time tells it apart, with the way of cutting.
  static QString CacheKey(const QString& iFilename, TPlaylistSplitMode iMode, const QString& iParameter);
  Ref<IPlaylist> CopyOfPart(const TPlaylistParts& iParts, int iNumber);

  // Once per import: the database of library lines and its settings.
  void FindImportDatabase();

  QString fCurrentFilename;
  TReferenceDatabase fCurrentReferenceDatabase;
  bool fDatabaseSearched = false;
  Ref<IDatabase> fCurrentDatabase;
  Ref<IDBConnection> fCurrentDBConnection;
  bool fAutoCreateErrorItem = false;
  QString fAutoCreateErrorItemFolder;
  QString fHourPartsKey;
  TPlaylistParts fHourParts;
  QString fBlockPartsKey;
  TPlaylistParts fBlockParts;
};
