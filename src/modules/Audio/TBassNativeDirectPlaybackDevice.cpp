/*
 * Presents one speaker pair of an output as a playback device. Ordinary sources use the sub-mixer
 * inherited from the base class, placed at the pair's channel offset in the output's mixer. Multi
 * sources pass that sub-mixer by and get the output itself together with the pair, so that their
 * own stereo mixer is routed straight onto it.
 */
#include "modules/Audio/TBassNativeDirectPlaybackDevice.h"

#include "modules/Audio/BassTools.h"
#include "modules/Audio/IBassAudioModule.h"
#include "modules/Audio/TBassMultiAudioSource.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <algorithm>

namespace {

// The pair is named only when the output has more than two speakers; on mono and stereo outputs
// there is nothing to tell apart.
QString DirectDeviceDisplayName(int iSpeakerCount, int iSpeakers, const QString& iDeviceName) {
  if (iSpeakerCount > 2)
    return FormatText(QStringLiteral("%s: %s - %s"),
                      {kNativeAudioSystem, iDeviceName, ChannelPairName(iSpeakers)});
  return FormatText(QStringLiteral("%s: %s"), {kNativeAudioSystem, iDeviceName});
}

}  // namespace

const TInstanceObjectClass& TBassNativeDirectPlaybackDevice::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TBassNativeDirectPlaybackDevice, TBassMixerPlaybackDevice>(
          QStringLiteral("TBassNativeDirectPlaybackDevice"), {});
  return info;
}

// A mono output gives a device of one channel, any larger one a device of two, and always one
// region. Output 1 with pair 2 gets the ID "BASS:1:2".
TBassNativeDirectPlaybackDevice::TBassNativeDirectPlaybackDevice(
    const Ref<IInstanceData>& iInstance, int iSpeakerCount, int iSpeakers,
    const Ref<IBassNativePhysicalPlaybackDevice>& iPhysicalDevice)
    : TBassMixerPlaybackDevice(
          iInstance, Supports<IBassMixerProvider>(iPhysicalDevice), 0, SpeakerPairOffset(iSpeakers),
          std::min(2, iSpeakerCount), 1, QStringLiteral("BASS"),
          FormatText(QStringLiteral("BASS:%d:%d"), {iPhysicalDevice->GetDeviceIndex(), iSpeakers}),
          DirectDeviceDisplayName(iSpeakerCount, iSpeakers, iPhysicalDevice->GetDeviceName()),
          iPhysicalDevice->GetSummary()),
      fPhysicalDevice(iPhysicalDevice),
      fSpeakers(iSpeakers) {}

Ref<IMultiAudioSource> TBassNativeDirectPlaybackDevice::BuildMultiSource(const Ref<IPlaylistItem>& iItem,
                                                                         const Ref<IMultiPlaylist>& iItems,
                                                                         const TByteSet& iRegions,
                                                                         bool iFailsafe) {
  // The creation flags depend on the item, so they are asked for anew for each source.
  const std::uint32_t flags = GetBassAudioModule(Instance())->GetCreateFlags(iItem);
  return MakeRef<TBassMultiAudioSource>(Instance(), iItem, GetID(), iItems, iRegions, fPhysicalDevice,
                                        fSpeakers, flags, iFailsafe);
}

Ref<IMultiAudioSource> TBassNativeDirectPlaybackDevice::BuildMultiRegionSource(const Ref<IPlaylistItem>&,
                                                                               const Ref<IMultiPlaylist>&,
                                                                               bool) {
  throw Exception(Translate("Not supported."));
}
