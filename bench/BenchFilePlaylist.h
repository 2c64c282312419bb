#pragma once

// A playlist of file entries as a music log would have them, shared by the benchmarks that load,
// save or show large playlists.

#include "Playlist/IPlaylist.h"
#include "Playlist/TFilePlaylistItem.h"
#include "Playlist/TPlaylist.h"
#include "Classes/Base/IInstanceData.h"

#include <QString>

// iCount file entries: names, titles and artists beyond ASCII, a few cue points. The files do not
// exist.
inline Ref<IPlaylist> BenchFilePlaylist(const Ref<IInstanceData>& iInstance, int iCount) {
  const Ref<IPlaylist> playlist = MakeRef<TPlaylist>(iInstance, true);
  playlist->BeginUpdate();
  for (int i = 0; i < iCount; ++i) {
    const Ref<TFilePlaylistItem> item = MakeRef<TFilePlaylistItem>(iInstance);
    item->SetFilename(QStringLiteral("/music/Künstler %1/Titel %2.mp3").arg(i % 97).arg(i));
    item->SetTitle(QStringLiteral("Titel %1 – Größe").arg(i));
    item->SetArtist(QStringLiteral("Künstler %1").arg(i % 97));
    item->SetDuration(180 + i % 60);
    item->SetCuePosition(ptCueIn, 0.5);
    item->SetCuePosition(ptStartNext, 175 + i % 60);
    item->SetCuePosition(ptFadeOut, 177 + i % 60);
    playlist->Add(Ref<IPlaylistItem>(item));
  }
  playlist->EndUpdate();
  return playlist;
}
