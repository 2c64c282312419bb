/*
 * Declares the live feed item's stored fields and builds its audio in two layers: LiveFeedSource
 * makes the source for the record device, and TimedSource wraps it together with the item. The
 * consistency check adds a test of the entered duration to the inherited ones.
 */
#include "Playlist/TFiniteLiveFeedPlaylistItem.h"

#include "Playlist/LiveSourceItems.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TFiniteLiveFeedPlaylistItem::ClassInfo() {
  // The texts given with the fields are their stored names, so changing one cuts the field off
  // from existing playlists.
  static const auto info = TInstanceObjectClass::Declare<TFiniteLiveFeedPlaylistItem, TCueablePlaylistItem>(
      QStringLiteral("TFiniteLiveFeedPlaylistItem"),
      {ClassIDAttribute(QStringLiteral("LiveFeed")), ClassDescriptionAttribute(QStringLiteral("Live Feed")),
       PersistentFieldsAttribute({
           PersistentInteger(&TFiniteLiveFeedPlaylistItem::fRecordDeviceIndex, QStringLiteral("RecordDeviceIndex"), 1),
           PersistentTimeValue(&TFiniteLiveFeedPlaylistItem::fDelay, QStringLiteral("RecordDelay")),
           PersistentInteger(&TFiniteLiveFeedPlaylistItem::fFadeIn, QStringLiteral("FadeIn")),
       })});
  return info;
}

Ref<IAudioSource> TFiniteLiveFeedPlaylistItem::BuildSource(const TPlaybackDeviceArray& iDevices) {
  // Held until the return, so device index, delay and fade-in come from one consistent state of
  // the item.
  TReadGuard guard(*this);
  const Ref<IPlaybackDevice> device = FirstPlaybackDevice(iDevices);
  const Ref<IPlaylistItem> item(this);
  const Ref<IAudioSource> source = LiveFeedSource(Instance(), item, device, fRecordDeviceIndex, fDelay, fFadeIn);
  return TimedSource(Instance(), item, device, source);
}

Ref<IStrings> TFiniteLiveFeedPlaylistItem::DoConsistencyCheck() {
  const Ref<IStrings> messages = TCueablePlaylistItem::DoConsistencyCheck();
  CheckEnteredDuration(Ref<IPlaylistItem>(this), messages);
  return messages;
}
