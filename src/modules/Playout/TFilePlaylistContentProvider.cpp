/*
 * Reads a playlist from one file and writes it back to the same file through an exporter. File
 * name and exporter are fixed at construction, so the answer of CanSaveContent never changes.
 * SaveContent builds on that answer and does not test the exporter again.
 */
#include "modules/Playout/TFilePlaylistContentProvider.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistStorage.h"
#include "Playlist/PlaylistFileOperations.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TDummyProgressIndicator.h"

const TInstanceObjectClass& TFilePlaylistContentProvider::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TFilePlaylistContentProvider, TBasePlaylistContentProvider>(
          QStringLiteral("TFilePlaylistContentProvider"), {});
  return info;
}

TFilePlaylistContentProvider::TFilePlaylistContentProvider(const Ref<IInstanceData>& iInstance,
                                                           const QString& iFilename,
                                                           const Ref<IPlaylistExporter>& iExporter)
    : TBasePlaylistContentProvider(iInstance), fFilename(iFilename), fExporter(iExporter) {}

bool TFilePlaylistContentProvider::Equals(const Ref<IPlaylistContentProvider>& iOther) {
  const Ref<IFilePlaylistContentProvider> other = Supports<IFilePlaylistContentProvider>(iOther);
  // A provider of another kind gives null here and counts as different. Exporters are not
  // compared, so two providers for one file are equal even when they save differently.
  return other && other->GetFilename() == fFilename;
}

bool TFilePlaylistContentProvider::CanSaveContent() {
  return !fFilename.isEmpty() && fExporter;
}

void TFilePlaylistContentProvider::SaveContent(const Ref<IPlaylist>& iContent, const Ref<IPlaylist>&,
                                               Ref<IPlaylistVersionInfo>&) {
  // Only the new content is used: the base content is ignored and the version info stays as the
  // caller passed it.
  fExporter->SavePlaylist(iContent, fFilename, MakeRef<TDummyProgressIndicator>());
}

void TFilePlaylistContentProvider::GetCurrentContent(Ref<IPlaylist>& oContent,
                                                     Ref<IPlaylistVersionInfo>& oVersionInfo) {
  NewContent(oContent, oVersionInfo);
  LoadPlaylistFromFile(Instance(), oContent, fFilename);
}
