// The encoder's connections to the outside: the local output on the logical playback device
// "Encoder", the live inputs from the record devices "Encoder_Mic", "_Line" and "_Aux", and the
// copy of the programme while the station routes nothing into the encoder.

#include "modules/Encoder/TBassStreamingEncoder.h"

#include "modules/Encoder/EncoderFeed.h"

#include "modules/Audio/BassErrors.h"
#include "modules/Audio/IBassAudioModule.h"
#include "modules/Audio/IBassAudioSource.h"
#include "modules/Audio/IBassDSPPluginList.h"
#include "modules/Audio/TBassMixStreamDataSource.h"
#include "modules/Audio/TBassMixerTap.h"
#include "modules/Audio/TBassRecordStreamData.h"
#include "Actions/IPlayoutInstance.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Instance/IFactory.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"

namespace {

// Must equal the ID under which TEncoderModule declares the playback node, or the configuration
// lookup cannot find the device.
const QString kLocalOutputDeviceID = QStringLiteral("Encoder");

}  // namespace

// Follows two things separately: the device the output plays on, and the point in the chain it
// listens to. Changing only eoNoMicPlayback rebuilds the channel but keeps the device and its
// mixer; changing only the device moves the existing channel. Either way PlugLocalOutput makes the
// connection, and iForce redoes both.
void TBassStreamingEncoder::UpdateLocalOutput(bool iForce) {
  const Ref<IAudioDeviceConfig> config = Instance()->GetDeviceConfig();
  const Ref<IBassMixerPlaybackDevice> device =
      config ? Supports<IBassMixerPlaybackDevice>(config->GetPlaybackDevice(kLocalOutputDeviceID)) : nullptr;
  bool replug = false;
  if (iForce || device != fLastPlaybackDevice) {
    // The channel leaves the old mixer before the reference to that mixer is dropped. The cleared
    // fPlaybackMixer makes PlugLocalOutput ask the new device for its own.
    if (fPlaybackPlugged) AudioMixerChannelRemove(fPlaybackChannel);
    fPlaybackPlugged = false;
    fPlaybackMixer = nullptr;
    if (device) {
      fLocalOutputDevice = device;
      fLastPlaybackDevice = device;
    } else {
      LogError(FormatText(Translate("Error starting encoder output on %s: %s"),
                          {kLocalOutputDeviceID, Translate("The device is not a mixer device of the audio engine")}));
      fLocalOutputDevice = fBassModule->GetNoPlaybackDevice();
    }
    replug = true;
  }
  const TEncoderOptions playbackOptions{eoNoMicPlayback, eoPreDSPPlayback};
  // Only the two options that choose the tap are compared, so other option changes do not
  // interrupt the output.
  if (iForce || (fOptions * playbackOptions) != (fLastPlaybackOptions * playbackOptions)) {
    // Freeing a stream also takes it out of its mixer, so clearing the plugged flag is enough and
    // no separate removal is needed.
    if (fPlaybackChannel != 0) AudioStreamFree(fPlaybackChannel);
    fPlaybackPlugged = false;
    fLastPlaybackOptions = fOptions;
    // eoNoMicPlayback wins when both options are set: the output then takes the player and line
    // mix, not the master before its DSP.
    const TBassStreamingMixer tap = fOptions.Contains(eoNoMicPlayback)    ? smPlayerLine
                                    : fOptions.Contains(eoPreDSPPlayback) ? smMasterPreDSP
                                                                          : smMaster;
    // The local output drives its tap; the split stream that carries the tap on only follows.
    for (const TBassStreamingMixer mixer : {smPlayerLine, smMasterPreDSP, smMaster})
      AudioSplitStreamSetSlave(fMixers[mixer].PullChannel, mixer == tap);
    // Made as a decoding stream because a BASS mixer accepts only decoding channels as sources;
    // the mixer does the playing.
    fPlaybackChannel = AudioSplitStreamCreate(fMixers[tap].Channel, asfDecode, nullptr);
    // A new channel would start at full volume: a switched-off output stays silent.
    AudioChannelSetAttribute(fPlaybackChannel, aaVolume, fLocalOutputEnabled ? 1.0f : 0.0f);
    replug = true;
  }
  if (replug) PlugLocalOutput();
}

// Brings the plugged state in line with what is wanted now, and does nothing if the channel is
// already in place. UpdateLocalOutput calls it after a device or tap change, and UpdateChainHold
// after the hold may have changed.
void TBassStreamingEncoder::PlugLocalOutput() {
  // On the no-audio device the output only drives the chain, which is then held anyway.
  const bool wanted = fLocalOutputDevice != fBassModule->GetNoPlaybackDevice() || fNoAudioMixer;
  if (!wanted) {
    if (fPlaybackPlugged) AudioMixerChannelRemove(fPlaybackChannel);
    fPlaybackPlugged = false;
    fPlaybackMixer = nullptr;
    return;
  }
  if (fPlaybackPlugged) return;
  // Still set when only the tap changed; the new channel then goes into the same mixer.
  if (!fPlaybackMixer) {
    try {
      fPlaybackMixer = fLocalOutputDevice->GetMixer(0);
    } catch (const Exception& error) {
      LogError(FormatText(Translate("Error starting encoder output on %s: %s"),
                          {fLocalOutputDevice->GetID(), error.Message()}));
      // The same device is tried again once the configuration changes.
      fLastPlaybackDevice = nullptr;
      fLocalOutputDevice = fBassModule->GetNoPlaybackDevice();
      // The fallback is the no-audio device, so the rule from the top applies again: without a
      // held chain there is nothing to plug.
      if (!fNoAudioMixer) return;
      fPlaybackMixer = fLocalOutputDevice->GetMixer(0);
    }
  }
  AudioMixerStreamAddChannel(fPlaybackMixer->GetChannel(), fPlaybackChannel, mifDownmix);
  // Puts the split stream at the newest data in its source's buffer, so the output joins the
  // running mix instead of playing older audio first.
  AudioSplitStreamResetEx(fPlaybackChannel, 0);
  fPlaybackPlugged = true;
}

// Says whether someone needs the mix to run even without a local output. The local output is not
// counted because on a real device it pulls the chain itself.
bool TBassStreamingEncoder::ChainIsWanted() {
  return fConnections->GetCount() > 0 || fTapReaders > 0 || fInputUsers > 0 || EncoderIsRouted(Instance());
}

// Keeps the chain running by letting the no-audio device's mixer pull the master. fNoAudioMixer is
// both the reference to that mixer and the sign that the hold is on, so repeated calls with the
// same answer add or remove nothing.
void TBassStreamingEncoder::UpdateChainHold() {
  const bool wanted = ChainIsWanted();
  if (wanted && !fNoAudioMixer) {
    fNoAudioMixer = fBassModule->GetNoPlaybackDevice()->GetMixer(0);
    BassCheck(QStringLiteral("BASS_Mixer_StreamAddChannel"),
              AudioMixerStreamAddChannel(fNoAudioMixer->GetChannel(), fMixers[smMaster].PullChannel, 0));
  } else if (!wanted && fNoAudioMixer) {
    AudioMixerChannelRemove(fMixers[smMaster].PullChannel);
    fNoAudioMixer = nullptr;
  }
  // Needed after both outcomes, since a local output on the no-audio device is plugged only while
  // fNoAudioMixer is set.
  PlugLocalOutput();
}

// Moves the programme tap to the device that is to be copied now. The old device loses it first,
// so the tap does not hang on two devices at once; with no device to copy it is only removed.
void TBassStreamingEncoder::UpdateProgrammeCopy() {
  const Ref<IBassMixerPlaybackDevice> device = ProgrammeDeviceToCopy(Instance());
  if (device == fCopiedDevice) return;
  if (fCopiedDevice) fCopiedDevice->SetTap(nullptr);
  fCopiedDevice = device;
  if (device) device->SetTap(fProgrammeTap);
}

// Rebuilds a live input only when its logical device resolves to a different record device, so a
// configuration change elsewhere does not interrupt a running microphone. Each input has its own
// try block, and one that fails does not keep the others from starting.
void TBassStreamingEncoder::UpdateInputRecording() {
  const Ref<IAudioDeviceConfig> config = Instance()->GetDeviceConfig();
  const bool playout = static_cast<bool>(Supports<IPlayoutInstance>(Instance()));
  for (const TEncoderInput input : {eiMic, eiLine, eiAux}) {
    TInputInfo& info = fInputInfo[std::size_t(input)];
    const QString id = QStringLiteral("Encoder_") + EnumValueToKey(&EnumTypeInfo<TEncoderInput>(), input);
    const Ref<IBassRecordDevice> device = config ? Supports<IBassRecordDevice>(config->GetRecordDevice(id)) : nullptr;
    if (device == info.LastDevice) continue;
    // The plug-ins sit on the old source's channel and have to leave it before the source is
    // released.
    info.DSPPlugins->Detach();
    info.Source = nullptr;
    // Without a real device, or in an instance that is not a playout instance, the input stays
    // without a source.
    if (device && device->GetID() != kNoAudioDeviceID && playout) {
      try {
        // The data source is built around a playlist item, and a live input has none, so a
        // placeholder is created.
        const Ref<IPlaylistItem> item = Supports<IPlaylistItem>(
            Instance()->GetFactory()->CreateObjectByClassID(IPlaylistItem::IID, QStringLiteral("Dummy")));
        info.Source = BuildRecordDeviceSourceEx(item, device, GetInputTargetMixer(input), 0, 0, 0);
        if (const Ref<IBassAudioSource> source = Supports<IBassAudioSource>(info.Source))
          info.DSPPlugins->Attach(source->GetChannel());
        // A switched-off input still gets its source and plug-ins; only the start is left out.
        if (info.Enabled) info.Source->Start();
      } catch (const Exception& error) {
        LogError(FormatText(Translate("Unable to start recording on %s: %s"), {device->GetID(), error.Message()}));
        info.DSPPlugins->Detach();
        info.Source = nullptr;
      }
    }
    // Also after a failure: the same device is tried again only once the configuration changed.
    info.LastDevice = device;
  }
}

// Wraps a record device in a source that feeds the given mixer. A device of another audio engine
// raises an exception, which UpdateInputRecording logs. The data source takes delay before
// fade-in, the reverse of this method's parameters; both are doubles, so the compiler would not
// notice a swap.
Ref<IAudioSource> TBassStreamingEncoder::BuildRecordDeviceSourceEx(const Ref<IPlaylistItem>& iItem,
                                                                  const Ref<IRecordDevice>& iDevice,
                                                                  const Ref<IBassMixer>& iMixer, int iTimeout,
                                                                  double iFadeIn, double iDelay) {
  const Ref<IBassRecordDevice> device = Supports<IBassRecordDevice>(iDevice);
  if (!device) throw Exception(Translate("The record device is not compatible with this output device"));
  return MakeRef<TBassMixStreamDataSource>(Instance(), iItem, QString(),
                                           MakeRef<TBassRecordStreamData>(Instance(), device), iTimeout, iDelay,
                                           iFadeIn, iMixer);
}
