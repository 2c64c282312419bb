#pragma once

#include "Playlist/IPlaylistStorage.h"
#include "modules/Playout/TBasePlaylistContentProvider.h"

// Content of a playlist file. Two file providers are the same when their file names are equal as
// written (letter case counts); content is saved back through the exporter, when there is one.
class TFilePlaylistContentProvider : public TBasePlaylistContentProvider,
                                     public virtual IFilePlaylistContentProvider {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TFilePlaylistContentProvider(const Ref<IInstanceData>& iInstance, const QString& iFilename,
                               const Ref<IPlaylistExporter>& iExporter);

  QString GetShortCaption() override { return fFilename; }
  bool Equals(const Ref<IPlaylistContentProvider>& iOther) override;
  bool CanSaveContent() override;
  void SaveContent(const Ref<IPlaylist>& iContent, const Ref<IPlaylist>& iBaseContent,
                   Ref<IPlaylistVersionInfo>& ioVersionInfo) override;
  // The file read through the importer its name chooses.
  void GetCurrentContent(Ref<IPlaylist>& oContent, Ref<IPlaylistVersionInfo>& oVersionInfo) override;
  QString GetFilename() override { return fFilename; }
  Ref<IPlaylistExporter> GetExporter() override { return fExporter; }

private:
  const QString fFilename;
  const Ref<IPlaylistExporter> fExporter;
};
