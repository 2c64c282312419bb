#pragma once

#include "Playlist/TLineBasedPlaylistImporter.h"

// TPI text playlists (".txt", ".tpi"; UTF-8): per line a time "hh:mm[:ss]", a timing code, a line
// type and its fields, separated by tabs or else by commas. Lines of type "O" set options for the
// lines after them (an item type for every file item, the import tasks of file items), "B" starts
// a block, "D" is a dummy, "E" and "I" name library items by external or database ID, "F" names an
// audio file, "R" is a remark. Hours and blocks are picked out of the file by the importer itself.
class TTPIPlaylistImporter : public TLineBasedPlaylistImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TLineBasedPlaylistImporter::TLineBasedPlaylistImporter;

protected:
  TLineFileEncoding GetEncoding() override { return lfeUTF8; }
  void StartImport(const Ref<IPlaylist>& iPlaylist, int iHour, int iBlock,
                   const TReferenceDatabase& iReferenceDatabase, TFileImportTasks iFileImportTasks) override;
  void ImportLine(const QString& iLine, const Ref<IPlaylist>& iPlaylist, int iHour, int iBlock,
                  TFileImportTasks iFileImportTasks,
                  const Ref<IProgressIndicator>& iProgressIndicator) override;

private:
  void ApplyOption(const QStringList& iFields);
  Ref<IPlaylistItem> CreateLineItem(const QString& iType, const QStringList& iFields, qsizetype iFieldCount);

  bool fHaveOverrideItemType = false;
  TPlaylistItemType fOverrideItemType = pitUnknown;
  TFileImportTasks fCurrentImportTasks;
  bool fHaveBlockLine = false;
};
