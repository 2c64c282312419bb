/*
 * Implements playlist content that has no source: asking for its current content yields new
 * content, and an attempt to save it raises an error.
 */
#include "modules/Playout/TUntitledPlaylistContentProvider.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/Translate.h"

const TInstanceObjectClass& TUntitledPlaylistContentProvider::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TUntitledPlaylistContentProvider, TBasePlaylistContentProvider>(
          QStringLiteral("TUntitledPlaylistContentProvider"), {});
  return info;
}

QString TUntitledPlaylistContentProvider::GetShortCaption() {
  return Translate("(Untitled)");
}

bool TUntitledPlaylistContentProvider::Equals(const Ref<IPlaylistContentProvider>& iOther) {
  // Compares by interface and not by object: with no source to tell them apart, two separate
  // untitled providers are equal.
  return bool(Supports<IUntitledPlaylistContentProvider>(iOther));
}

void TUntitledPlaylistContentProvider::SaveContent(const Ref<IPlaylist>&, const Ref<IPlaylist>&,
                                                   Ref<IPlaylistVersionInfo>&) {
  // Raised before anything is touched, so the caller's version info stays as it was.
  throw Exception(Translate("Cannot save to Untitled"));
}

void TUntitledPlaylistContentProvider::GetCurrentContent(Ref<IPlaylist>& oContent,
                                                         Ref<IPlaylistVersionInfo>& oVersionInfo) {
  // Nothing is stored to return to, so each call starts afresh.
  NewContent(oContent, oVersionInfo);
}
