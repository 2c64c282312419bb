/*
 * Describes a network stream as a playlist item and turns it into a timed source. BuildSource
 * works out the address, lets the first device's builder make the stream source, and wraps it so
 * that the item's duration and cues apply.
 */
#include "Playlist/TStreamPlaylistItem.h"

#include "Playlist/AudioEngineServices.h"
#include "Playlist/LiveSourceItems.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TStreamPlaylistItem::ClassInfo() {
  // The default of 10 for Timeout repeats the initial value of fTimeout in the header, so change
  // both together.
  static const auto info = TInstanceObjectClass::Declare<TStreamPlaylistItem, TCueablePlaylistItem>(
      QStringLiteral("TStreamPlaylistItem"),
      {ClassIDAttribute(QStringLiteral("Stream")), ClassDescriptionAttribute(QStringLiteral("Stream")),
       PersistentFieldsAttribute({
           PersistentInteger(&TStreamPlaylistItem::fTimeout, QStringLiteral("Timeout"), 10),
           PersistentString(&TStreamPlaylistItem::fURL, QStringLiteral("URL"), {}, pidURL),
           PersistentInteger(&TStreamPlaylistItem::fFadeIn, QStringLiteral("FadeIn")),
       })});
  return info;
}

TStreamPlaylistItem::TStreamPlaylistItem(const Ref<IInstanceData>& iInstance) : TCueablePlaylistItem(iInstance) {
  SetTitle(Translate("Stream"));
  SetItemType(pitStream);
}

Ref<IAudioSource> TStreamPlaylistItem::BuildSource(const TPlaybackDeviceArray& iDevices) {
  const Ref<IPlaybackDevice> device = FirstPlaybackDevice(iDevices);
  const Ref<IPlaylistItem> item(this);
  const Ref<IAudioSource> source = StreamSourceBuilderOf(device)->BuildNetworkStreamSource(
      item, StreamAddress(Instance(), item, GetURL()), 0, GetFadeIn(), GetTimeout());
  // The caller gets the wrapper and not the bare stream source, so its commands reach the stream
  // through the clock.
  return TimedSource(Instance(), item, device, source);
}

Ref<IStrings> TStreamPlaylistItem::DoConsistencyCheck() {
  const Ref<IStrings> messages = TCueablePlaylistItem::DoConsistencyCheck();
  // Only an empty URL is noticed here; a wrong one shows when the device opens it.
  if (fURL.isEmpty()) messages->Add(Translate("URL must not be empty."));
  CheckEnteredDuration(Ref<IPlaylistItem>(this), messages);
  return messages;
}
