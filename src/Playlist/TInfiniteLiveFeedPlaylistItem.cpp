/*
 * Declares the infinite live feed's stored fields and builds its audio straight from the record
 * device's source. No timed source is put around it, so nothing here gives the feed an end.
 */
#include "Playlist/TInfiniteLiveFeedPlaylistItem.h"

#include "Playlist/LiveSourceItems.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TInfiniteLiveFeedPlaylistItem::ClassInfo() {
  // The texts given with the fields are the names they are stored under and must stay the same for
  // existing playlists to load.
  static const auto info = TInstanceObjectClass::Declare<TInfiniteLiveFeedPlaylistItem, TPlayablePlaylistItem>(
      QStringLiteral("TInfiniteLiveFeedPlaylistItem"),
      {ClassIDAttribute(QStringLiteral("InfiniteLiveFeed")), ClassDescriptionAttribute(QStringLiteral("Live Feed (infinite)")),
       PersistentFieldsAttribute({
           PersistentInteger(&TInfiniteLiveFeedPlaylistItem::fRecordDeviceIndex, QStringLiteral("RecordDeviceIndex"), 1),
           PersistentTimeValue(&TInfiniteLiveFeedPlaylistItem::fDelay, QStringLiteral("RecordDelay")),
           PersistentInteger(&TInfiniteLiveFeedPlaylistItem::fFadeIn, QStringLiteral("FadeIn")),
       })});
  return info;
}

Ref<IAudioSource> TInfiniteLiveFeedPlaylistItem::BuildSource(const TPlaybackDeviceArray& iDevices) {
  // Covers the reading of all three fields, so a setter cannot change one of them halfway through
  // building the source.
  TReadGuard guard(*this);
  const Ref<IPlaybackDevice> device = FirstPlaybackDevice(iDevices);
  const Ref<IPlaylistItem> item(this);
  const Ref<IAudioSource> source = LiveFeedSource(Instance(), item, device, fRecordDeviceIndex, fDelay, fFadeIn);
  return source;
}
