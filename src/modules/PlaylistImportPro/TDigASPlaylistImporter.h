#pragma once

#include "Playlist/TBasePlaylistImporter.h"

class ISXMLNode;

// DigAS show files (".xml"), in both forms: "Show" with tracks of elements (audio with its times
// in milliseconds, or other media as dummies) and "SHOW" with a list of items naming their audio
// files. Any other root element ends the import with "Not a valid DigAS Show file. Invalid start
// tag "%s"".
class TDigASPlaylistImporter : public TBasePlaylistImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBasePlaylistImporter::TBasePlaylistImporter;

protected:
  Ref<IPlaylist> DoLoadPlaylist(const QString& iFilename, const TReferenceDatabase& iReferenceDatabase,
                                TFileImportTasks iFileImportTasks,
                                const Ref<IProgressIndicator>& iProgressIndicator) override;

private:
  void ImportTracks(const Ref<ISXMLNode>& iShow, const Ref<IPlaylist>& iPlaylist);
  Ref<IPlaylistItem> CreateElementItem(const Ref<ISXMLNode>& iElement);
  void ImportItems(const Ref<ISXMLNode>& iShow, const Ref<IPlaylist>& iPlaylist,
                   TFileImportTasks iFileImportTasks);
};
