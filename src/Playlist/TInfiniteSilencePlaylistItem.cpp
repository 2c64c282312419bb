/*
 * Registers the endless silence item under its class ID, gives it the silence type on construction
 * and builds its audio source for the first playback device.
 */
#include "Playlist/TInfiniteSilencePlaylistItem.h"

#include "Playlist/TInfiniteSilenceAudioSource.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Translate.h"

const TInstanceObjectClass& TInfiniteSilencePlaylistItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TInfiniteSilencePlaylistItem, TPlayablePlaylistItem>(
      QStringLiteral("TInfiniteSilencePlaylistItem"),
      {ClassIDAttribute(QStringLiteral("InfiniteSilence")),
       ClassDescriptionAttribute(QStringLiteral("Silence (infinite)"))});
  return info;
}

TInfiniteSilencePlaylistItem::TInfiniteSilencePlaylistItem(const Ref<IInstanceData>& iInstance)
    : TPlayablePlaylistItem(iInstance) {
  SetItemType(pitSilence);
}

Ref<IAudioSource> TInfiniteSilencePlaylistItem::BuildSource(const TPlaybackDeviceArray& iDevices) {
  // Has to come before front(), which is undefined on an empty array.
  if (iDevices.empty()) throw ERangeError(Translate("Range check error"));
  // The source is handed a reference to this item and the first device's ID; further devices in
  // the array are ignored.
  return MakeRef<TInfiniteSilenceAudioSource>(Instance(), Ref<IPlaylistItem>(this), iDevices.front()->GetID());
}
