/*
 * Lets callers holding only the interface turn a file into a playlist item, by passing this
 * object's instance along to the playlist factory.
 */
#include "Playlist/TPlaylistItemFileSource.h"

#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"

const TInstanceObjectClass& TPlaylistItemFileSource::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TPlaylistItemFileSource, TInstanceObject>(
      QStringLiteral("TPlaylistItemFileSource"), {});
  return info;
}

Ref<IBasePlaylistItem> TPlaylistItemFileSource::CreatePlaylistItemFromFile(const QString& iFilename,
                                                                        TFileImportTasks iTasks) {
  // The leading :: selects the factory's free function; without it the name would find this
  // method.
  return ::CreatePlaylistItemFromFile(Instance(), iFilename, iTasks);
}
