/*
 * Describes an endless network stream by URL, timeout and fade-in, and has the first device's
 * stream builder make the source for it. The three values are declared as persistent fields, so
 * they belong to the item's stored form. An empty URL is reported by the consistency check, not
 * refused by the setter.
 */
#include "Playlist/TInfiniteStreamPlaylistItem.h"

#include "Playlist/AudioEngineServices.h"
#include "Playlist/LiveSourceItems.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TInfiniteStreamPlaylistItem::ClassInfo() {
  // Timeout's default of 10 stands here and again as the member's initial value in the class;
  // change both together.
  static const auto info = TInstanceObjectClass::Declare<TInfiniteStreamPlaylistItem, TPlayablePlaylistItem>(
      QStringLiteral("TInfiniteStreamPlaylistItem"),
      {ClassIDAttribute(QStringLiteral("InfiniteStream")), ClassDescriptionAttribute(QStringLiteral("Stream (infinite)")),
       PersistentFieldsAttribute({
           PersistentString(&TInfiniteStreamPlaylistItem::fURL, QStringLiteral("URL"), {}, pidURL),
           PersistentInteger(&TInfiniteStreamPlaylistItem::fTimeout, QStringLiteral("Timeout"), 10),
           PersistentInteger(&TInfiniteStreamPlaylistItem::fFadeIn, QStringLiteral("FadeIn")),
       })});
  return info;
}

TInfiniteStreamPlaylistItem::TInfiniteStreamPlaylistItem(const Ref<IInstanceData>& iInstance) : TPlayablePlaylistItem(iInstance) {
  SetTitle(Translate("Stream (infinite)"));
  SetItemType(pitStream);
}

Ref<IAudioSource> TInfiniteStreamPlaylistItem::BuildSource(const TPlaybackDeviceArray& iDevices) {
  const Ref<IPlaybackDevice> device = FirstPlaybackDevice(iDevices);
  const Ref<IPlaylistItem> item(this);
  // The builder gets the address that StreamAddress makes from the URL, not the stored text
  // itself.
  const Ref<IAudioSource> source = StreamSourceBuilderOf(device)->BuildNetworkStreamSource(
      item, StreamAddress(Instance(), item, GetURL()), 0, GetFadeIn(), GetTimeout());
  return source;
}

Ref<IStrings> TInfiniteStreamPlaylistItem::DoConsistencyCheck() {
  // The base class's messages come first and this check adds to the same list, so one call reports
  // all findings.
  const Ref<IStrings> messages = TPlayablePlaylistItem::DoConsistencyCheck();
  if (fURL.isEmpty()) messages->Add(Translate("URL must not be empty."));
  return messages;
}
