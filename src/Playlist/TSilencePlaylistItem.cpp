/*
 * Turns a silent item into an audio source by handing generated WAV data to the first device's
 * builder, so silence takes the same path as file data.
 */
#include "Playlist/TSilencePlaylistItem.h"

#include "Playlist/AudioEngineServices.h"
#include "Playlist/IAudioSource.h"
#include "Playlist/TSilenceFileData.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"

const TInstanceObjectClass& TSilencePlaylistItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TSilencePlaylistItem, TCueablePlaylistItem>(
      QStringLiteral("TSilencePlaylistItem"),
      {ClassIDAttribute(QStringLiteral("Silence")), ClassDescriptionAttribute(QStringLiteral("Silence"))});
  return info;
}

TSilencePlaylistItem::TSilencePlaylistItem(const Ref<IInstanceData>& iInstance)
    : TCueablePlaylistItem(iInstance) {
  SetItemType(pitSilence);
}

Ref<IAudioSource> TSilencePlaylistItem::BuildSource(const TPlaybackDeviceArray& iDevices) {
  // Only the first device is used, so there must be at least one.
  if (iDevices.empty()) throw ERangeError(Translate("Range check error"));
  const Ref<IPlaybackSourceBuilder> builder = SourceBuilderOf(iDevices.front());
  // The duration is fixed in the file data here; a later edit of the item does not change data
  // already built.
  return builder->BuildFileDataSource(Ref<IPlaylistItem>(this),
                                      MakeRef<TSilenceFileData>(Instance(), GetDuration()));
}

Ref<IStrings> TSilencePlaylistItem::DoConsistencyCheck() {
  const Ref<IStrings> messages = TCueablePlaylistItem::DoConsistencyCheck();
  // Added to the base class's own messages, in the same list.
  if (GetDuration() == 0) messages->Add(Translate("Duration should be greater than 0 seconds."));
  return messages;
}
