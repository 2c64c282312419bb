/*
 * Works out from the instance's device configuration whether the encoder's mix receives any
 * signal. Assignments to the encoder come first; only without them is the default output's mixer
 * considered as a source to copy, and the warning is logged when both yield nothing. Each call
 * reads the configuration anew, so the answers follow its current state.
 */
#include "modules/Encoder/EncoderFeed.h"

#include "modules/Audio/IBassAudioModule.h"
#include "modules/Audio/IBassMixerPlaybackDevice.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Devices/IAudioDevice.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Devices/IAudioDeviceList.h"
#include "Classes/Devices/TDeviceConfigNodes.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Logging/ILogger.h"

#include <QStringList>

bool EncoderIsRouted(const Ref<IInstanceData>& iInstance) {
  const Ref<IAudioDeviceConfig> config = iInstance->GetDeviceConfig();
  // Without a device configuration nothing counts as routed.
  if (!config) return false;
  // The default output feeds the encoder where the station routed it there.
  QStringList outputs{kDefaultNodeID};
  const Ref<IStrings> playback = config->GetAssignment(adtPlayback);
  for (int i = 0; i < playback->GetCount(); ++i) outputs << playback->GetName(i);
  for (const QString& output : outputs) {
    const Ref<IAudioDevice> device = config->GetAudioDevice(adtPlayback, output);
    if (device && device->GetDeviceClass() == kEncoderDeviceClass) return true;
  }
  // A live input counts with any device except the no-audio one; the device class plays no part
  // here.
  for (const char* input : {"Encoder_Mic", "Encoder_Line", "Encoder_Aux"}) {
    const Ref<IAudioDevice> device = config->GetAudioDevice(adtRecording, QString::fromLatin1(input));
    if (device && device->GetID() != kNoAudioDeviceID) return true;
  }
  return false;
}

Ref<IBassMixerPlaybackDevice> ProgrammeDeviceToCopy(const Ref<IInstanceData>& iInstance) {
  const Ref<IAudioDeviceConfig> config = iInstance->GetDeviceConfig();
  // Anything routed to the encoder rules out the copy, so the copy is never mixed on top of what
  // the station assigned itself.
  if (!config || EncoderIsRouted(iInstance)) return nullptr;
  const Ref<IAudioDevice> device = config->GetAudioDevice(adtPlayback, kDefaultNodeID);
  const Ref<IBassMixerPlaybackDevice> programme = Supports<IBassMixerPlaybackDevice>(device);
  if (!programme || device->GetDeviceClass() == kEncoderDeviceClass) return nullptr;
  // Never the device the encoder's local output plays on (the no-audio one when it has none that
  // takes it): the copy would carry the encoder's own output back into it.
  Ref<IBassMixerPlaybackDevice> local = Supports<IBassMixerPlaybackDevice>(config->GetPlaybackDevice(kEncoderOutputNodeID));
  // When there is no audio module to ask either, local stays null and the programme device passes
  // the comparison below.
  if (!local)
    if (const Ref<IBassAudioModule> module = GetBassAudioModule(iInstance)) local = module->GetNoPlaybackDevice();
  return programme == local ? nullptr : programme;
}

bool EncoderHasFeed(const Ref<IInstanceData>& iInstance) {
  return EncoderIsRouted(iInstance) || static_cast<bool>(ProgrammeDeviceToCopy(iInstance));
}

void WarnWhenNothingFeedsTheEncoder(const Ref<IInstanceData>& iInstance, const QString& iCaption) {
  if (EncoderHasFeed(iInstance)) return;
  // Without a logger the warning is dropped, and the caller gets no sign of it.
  if (const Ref<ILogger> logger = iInstance->GetLogger())
    logger->SystemLog(
        lcWarning,
        FormatText(Translate("Nothing feeds the encoder: %s carries silence. Assign the \"Encoder\" playback device "
                             "to the players (\"Default playback device\" or each player) or a record device to an "
                             "encoder input in the audio devices configuration"),
                   {iCaption}),
        false);
}
