/*
 * Supplies what content providers have in common, above all the pair of new objects they start
 * from. Both are created for the provider's own instance and replace whatever the caller's two
 * references held.
 */
#include "modules/Playout/TBasePlaylistContentProvider.h"

#include "DB/TPlaylistVersionInfo.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"

const TInstanceObjectClass& TBasePlaylistContentProvider::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBasePlaylistContentProvider, TUpdateObject>(
      QStringLiteral("TBasePlaylistContentProvider"), {});
  return info;
}

void TBasePlaylistContentProvider::NewContent(Ref<IPlaylist>& oContent, Ref<IPlaylistVersionInfo>& oVersionInfo) {
  oContent = CreatePlaylist(Instance());
  oVersionInfo = MakeRef<TPlaylistVersionInfo>(Instance());
}
