/*
 * Provides the class info of the empty version info and its cloning, which needs only a new object
 * on the same instance.
 */
#include "modules/Playout/TPlaylistVersionInfo.h"

const TInstanceObjectClass& TPlaylistVersionInfo::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TPlaylistVersionInfo, TUpdateObject>(QStringLiteral("TPlaylistVersionInfo"), {});
  return info;
}

Ref<IPlaylistVersionInfo> TPlaylistVersionInfo::Clone() {
  return MakeRef<TPlaylistVersionInfo>(Instance());
}
