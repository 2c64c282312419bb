/*
 * Compares resolved devices by identity to tell whether pre-listen has its own device, is silent
 * or cuts into the programme, and words the warning for the last case.
 */
#include "Classes/Devices/PreListenPlace.h"

#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Devices/TDeviceConfigNodes.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

TPreListenPlace PreListenPlace(const Ref<IAudioDevice>& iOnAir, const Ref<IAudioDevice>& iPreListen,
                               const Ref<IAudioDevice>& iNoAudio) {
  // This goes first: with both on the no-audio device, the next test would otherwise answer
  // plpOnAir for a station that has no programme output.
  if (!iOnAir || iOnAir == iNoAudio) return plpOwnDevice;
  if (iPreListen == iOnAir) return plpOnAir;
  return !iPreListen || iPreListen == iNoAudio ? plpSilent : plpOwnDevice;
}

Ref<IAudioDevice> HeardOnAirDevice(const Ref<IAudioDevice>& iDefaultOutput, const Ref<IAudioDevice>& iEncoderOutput) {
  // Without an encoder output the result is null, which PreListenPlace treats as nothing on air.
  return iDefaultOutput && iDefaultOutput->GetDeviceClass() == kEncoderDeviceClass ? iEncoderOutput : iDefaultOutput;
}

Ref<IAudioDevice> PreListenOnAirDevice(IAudioDeviceConfig& iConfig) {
  const Ref<IAudioDevice> onAir =
      HeardOnAirDevice(iConfig.GetAudioDevice(adtPlayback, kDefaultNodeID),
                       iConfig.GetAudioDevice(adtPlayback, kEncoderOutputNodeID));
  const Ref<IAudioDevice> preListen = iConfig.GetAudioDevice(adtPlayback, kDefaultPFLNodeID);
  return PreListenPlace(onAir, preListen, iConfig.GetNoAudioDevice(adtPlayback)) == plpOnAir ? onAir : nullptr;
}

QString PreListenOnAirText(const Ref<IAudioDevice>& iOnAir) {
  return FormatText(Translate("Pre-listen (PFL) plays on the on-air device %s, as the audio devices are set"),
                    {iOnAir ? iOnAir->GetDisplayName() : QString()});
}
