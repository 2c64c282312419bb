/*
 * Helpers that turn a stream or live-feed item into an audio source of a playback device. An item
 * picks its device, asks that device's builder for the source and, for a set duration, has the
 * source wrapped in a slave source. Nothing is kept between calls; what is needed comes from the
 * item, the device and the instance.
 */
#include "Playlist/LiveSourceItems.h"

#include "Playlist/AudioEngineServices.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/TPlaylistTemplateItem.h"
#include "Playlist/TSlaveAudioSource.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Tools/TextTemplates.h"

namespace {

// Live inputs reconnect on their own; a lost input is tolerated for this long.
constexpr int kLiveFeedTimeout = 10;

}  // namespace

Ref<IPlaybackDevice> FirstPlaybackDevice(const TPlaybackDeviceArray& iDevices) {
  if (iDevices.empty()) throw ERangeError(Translate("Range check error"));
  return iDevices.front();
}

QString StreamAddress(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem, const QString& iURL) {
  // Without the option the URL is returned untouched, so text that looks like a template code
  // stays literal.
  if (!iItem->GetOptions().Contains(pioExpandVariables)) return iURL;
  TTemplateInputs inputs;
  // The time is taken at each call, so the same stored URL can give another address later.
  inputs.Value = iInstance->FakeNow();
  return ExpandTextTemplate(iURL, iInstance, TemplateItemOf(iItem), inputs);
}

Ref<IAudioSource> TimedSource(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem,
                              const Ref<IPlaybackDevice>& iDevice, const Ref<IAudioSource>& iSource) {
  // A slave source takes several sources, hence the array around the single one.
  return MakeRef<TSlaveAudioSource>(iInstance, iItem, iDevice->GetID(), iItem->GetDuration(),
                                    TAudioSourceArray{iSource});
}

Ref<IAudioSource> LiveFeedSource(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem,
                                 const Ref<IPlaybackDevice>& iDevice, int iIndex, TTimeValue iDelay, int iFadeIn) {
  // The index goes into the name as it is, without an offset: 2 looks up "LiveFeed_Input2".
  const Ref<IRecordDevice> input =
      iInstance->GetDeviceConfig()->GetRecordDevice(FormatText(QStringLiteral("LiveFeed_Input%d"), {iIndex}));
  return StreamSourceBuilderOf(iDevice)->BuildRecordDeviceSource(iItem, input, iDelay, iFadeIn, kLiveFeedTimeout);
}

void CheckEnteredDuration(const Ref<IPlaylistItem>& iItem, const Ref<IStrings>& ioMessages) {
  // The message joins the caller's list and nothing is raised, so other checks can add theirs.
  if (iItem->GetDuration() == 0) ioMessages->Add(Translate("Duration should be greater than 0 seconds."));
}
