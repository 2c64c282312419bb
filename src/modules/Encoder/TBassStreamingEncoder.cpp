/*
 * Builds the encoder's mixer graph from the configuration, lends its inputs and taps to players
 * and recorders, and applies setting changes to the running channels. Construction runs in a fixed
 * order: configuration, plug-in lists, region count, graph, then whatever attaches to the graph's
 * channels; the destructor lets go of those attachments before it frees the channels. Audio enters
 * through the input mixers and passes from tap to tap to the master, which feeds the connections
 * and the silence detector. Users of inputs and taps are counted, and each change of a count
 * decides anew whether the chain must be kept pulled. Setters work under the update guard and
 * return early when the value stays the same.
 */
#include "modules/Encoder/TBassStreamingEncoder.h"

#include "modules/Encoder/TEncoderConnectionList.h"
#include "modules/Audio/BassErrors.h"
#include "modules/Audio/IBassAudioModule.h"
#include "modules/Audio/IBassDSPPluginList.h"
#include "modules/Audio/TBassLevelInfo.h"
#include "modules/Audio/TBassMixer.h"
#include "modules/Audio/TBassMixerTap.h"
#include "modules/Audio/TBassStreamDSPPluginList.h"
#include "Actions/IPlayoutInstance.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Levels.h"
#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/TDefaultMessageQueue.h"
#include "Classes/Objects/TMessageQueue.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"

#include <algorithm>
#include <utility>

namespace {

const QString kEncoderCategory = QStringLiteral("encoder");
const QString kGeneralSection = QStringLiteral("General");
// The level meters and the silence detector run after the master's plug-ins.
constexpr int kMeterPriority = -999;

// The caller's name goes into the text, so "GetMixer" ends the message with
// "(modules\Encoder\BassStreamingEncoder, GetMixer)".
QString EncoderAssertion(const char* iWhere) {
  return Translate("Assertion failure") + QStringLiteral(" (modules\\Encoder\\BassStreamingEncoder, %1)")
                                              .arg(QString::fromLatin1(iWhere));
}

}  // namespace

// Keeps the chain pulled while a player holds one of the encoder's inputs (the logical device's
// mixer while the device is acquired).
class TBassStreamingEncoder::TInputUse final : public TInterfacedObject, public virtual IInterface {
public:
  // The reference is stored first, because the count is changed through fEncoder.
  explicit TInputUse(Ref<TBassStreamingEncoder> iEncoder) : fEncoder(std::move(iEncoder)) {
    fEncoder->ChangeInputUsers(1);
  }
  // The body runs before the member is released, so the encoder still exists while its count goes
  // down.
  ~TInputUse() override { fEncoder->ChangeInputUsers(-1); }

private:
  // An owning reference: the encoder cannot be destroyed while a player still holds one of its
  // inputs.
  Ref<TBassStreamingEncoder> fEncoder;
};

const TInstanceObjectClass& TBassStreamingEncoder::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBassStreamingEncoder, TUpdateObject>(
      QStringLiteral("TBassStreamingEncoder"), {ClassDescriptionAttribute(QStringLiteral("Streaming encoder"))});
  return info;
}

TBassStreamingEncoder::TBassStreamingEncoder(const Ref<IInstanceData>& iInstance) : TUpdateObject(iInstance) {
  fChangeMessage = QStringLiteral("ENCODER_CHANGE");
  fBassModule = GetBassAudioModule(iInstance);
  const Ref<TEncoderConnectionList> connections = MakeRef<TEncoderConnectionList>(iInstance);
  // The list works under the encoder's own mutex, which must be in place before SetConfig fills it
  // with connections.
  connections->SetSharedLock(Mutex());
  fConnections = connections;
  ReadConfiguration();
  // The key prefix is the hook's or input's enum key plus a suffix. The lists are made before
  // BuildGraph, which attaches the inputs' lists to their new channels.
  fDSPPlugins = NewDSPPluginList(EnumValueToKey(&EnumTypeInfo<TEncoderDSPHook>(), dspMaster) +
                                 QStringLiteral("DSPPlugin"));
  for (int input = 0; input < kEncoderInputCount; ++input)
    fInputInfo[std::size_t(input)].DSPPlugins = NewDSPPluginList(
        EnumValueToKey(&EnumTypeInfo<TEncoderInput>(), input) + QStringLiteral("InputDSPPlugin"));
  // The configured count cannot exceed the instance's active regions: 5 configured with 3 active
  // gives 3. The effective count is one more, here 4, so a mixer has at least one region even when
  // 0 is configured. Both must be final before BuildGraph, since they fix the channel count of the
  // mixers.
  fRegionCount = std::clamp(fRegionCount, 0, iInstance->GetActiveRegionCount());
  fEffectiveRegionCount = fRegionCount + 1;
  BuildGraph();
  fConnections->SetConfig(iInstance->GetConfig()->ReadMultiSectionValues(kEncoderCategory, QStringLiteral("Connection")));
  // From here on everything attaches to channels that BuildGraph has made. The connections get the
  // master mixer, the same channel the master's plug-ins work on.
  fConnections->SetEncoderStream(fMixers[smMaster].MixerInterface);
  fDSPPlugins->Attach(fMixers[smMaster].Channel);
  fProgrammeTap = MakeRef<TBassMixerTap>(fInputInfo[eiPlayer].Channel);
  fSilenceDetector = std::make_unique<TEncoderSilenceDetector>(DecibelToLinear(float(fSilenceLevel)));
  fSilenceDetector->Attach(fMixers[smMaster].Channel, kMeterPriority);
  {
    TUpdateGuard guard(*this);
    UpdateLocalOutput(true);
    UpdateProgrammeCopy();
    UpdateInputRecording();
    UpdateChainHold();
  }
  if (const Ref<IRemoteController> controller = iInstance->GetRemoteController())
    controller->DeclareCommands(QStringLiteral("Encoder"), Commands());
}

TBassStreamingEncoder::~TBassStreamingEncoder() {
  MarkDeleting();
  try {
    // An exception that left a destructor would end the process, so a failed disconnect is logged
    // and the teardown goes on.
    Disconnect();
  } catch (const Exception& error) {
    LogError(error.Message());
  }
  // The observed objects include the connection list and the high-priority mixer, so the
  // observations end before either is released below. fObserved holds references, which keeps the
  // pointers valid here.
  if (TMessageQueue* queue = MessageQueue())
    for (const Ref<IObservable>& observed : fObserved) queue->EndObserve(observed.Get());
  // The connections lose the master mixer and are cleared while its channel still exists.
  fConnections->SetEncoderStream(nullptr);
  fConnections->Clear();
  fConnections = nullptr;
  fSilenceDetector.reset();
  // Plug-ins, source, meter and mixer object let go of an input's channel before it is freed.
  // BuildGraph makes channels for the player-side inputs alone, hence the check for 0 with
  // microphone, line and aux.
  for (TInputInfo& input : fInputInfo) {
    input.DSPPlugins->Detach();
    input.DSPPlugins = nullptr;
    input.Source = nullptr;
    input.LevelInfo = nullptr;
    input.MixerInterface = nullptr;
    if (input.Channel != 0) AudioStreamFree(input.Channel);
  }
  // The device can outlive the encoder, so it must forget the tap before the tap is released.
  if (fCopiedDevice) fCopiedDevice->SetTap(nullptr);
  fCopiedDevice = nullptr;
  fProgrammeTap = nullptr;
  fDSPPlugins->Detach();
  fDSPPlugins = nullptr;
  if (fPlaybackChannel != 0) AudioStreamFree(fPlaybackChannel);
  fPlaybackMixer = nullptr;
  fLocalOutputDevice = nullptr;
  fLastPlaybackDevice = nullptr;
  // The meter and mixer object go first, then the split stream, and last the mixer channel it
  // reads from.
  for (TMixerInfo& mixer : fMixers) {
    mixer.LevelInfo = nullptr;
    mixer.MixerInterface = nullptr;
    AudioStreamFree(mixer.PullChannel);
    AudioStreamFree(mixer.Channel);
  }
  // Released after the master's split stream, which may have been playing in this mixer, has been
  // freed.
  fNoAudioMixer = nullptr;
}

TCommandDeclarations TBassStreamingEncoder::Commands() {
  return {{QStringLiteral("ENCODER {CONNECT|DISCONNECT|CONNECT/DISCONNECT}"),
           QStringLiteral("Connects or disconnects all encoder connections, or switches between the two")},
          {QStringLiteral("ENCODER LOCALOUTPUT {ON|OFF|ON/OFF}"),
           QStringLiteral("Switches the encoder's local output on or off")},
          {QStringLiteral("ENCODER INPUT {PLAYER|SECONDARY|PLAYER3|PLAYER4|HIGHPRIORITY|MIC|LINE|AUX} {ON|OFF|ON/OFF}"),
           QStringLiteral("Switches an input of the encoder on or off")},
          {QStringLiteral("ENCODER CONNECTION <number> {ON|OFF|ON/OFF}"),
           QStringLiteral("Enables or disables an encoder connection (counted from 1)")}};
}

void TBassStreamingEncoder::ReadConfiguration() {
  const Ref<IConfiguration> config = Instance()->GetConfig();
  const auto read = [&config](const char* iKey, int iDefault) {
    return config->ReadInteger(kEncoderCategory, kGeneralSection, QString::fromLatin1(iKey), iDefault);
  };
  fSamplerate = read("SampleRate", 44100);
  // At least one channel, because the mixers' channel count is a product with this value and must
  // not become 0.
  fChannelCount = std::max(read("ChannelCount", 2), 1);
  fDuckLevel = read("DuckLevel", -12);
  fDuckSpeed = read("DuckSpeed", 200);
  fHighPriorityFadeDuration = read("HighPriorityFadeDuration", 200);
  fSilenceLevel = read("SilenceLevel", -12);
  fRegionCount = read("RegionCount", 0);
  fOptions = TEncoderOptions::FromConfig(*config, kEncoderCategory, QStringLiteral("Options"), kDefaultEncoderOptions);
  // A copy of the option for the line's routing. SetOptions does not touch it, so changing the
  // option there does not move the line to another mixer.
  fLineIsHighPriority = fOptions.Contains(eoLineHighPriority);
}

// Makes a list on the encoder's mutex and fills it from the sections with the given prefix. It
// becomes active only in an instance that supports IPlayoutInstance. It is not attached to a
// channel yet; the caller does that once the channel exists.
Ref<IBassDSPPluginList> TBassStreamingEncoder::NewDSPPluginList(const QString& iSectionPrefix) {
  const Ref<TBassStreamDSPPluginList> list = MakeRef<TBassStreamDSPPluginList>(Instance(), true);
  list->SetSharedLock(Mutex());
  list->SetConfig(Instance()->GetConfig()->ReadMultiSectionValues(kEncoderCategory, iSectionPrefix));
  list->SetActive(static_cast<bool>(Supports<IPlayoutInstance>(Instance())));
  return list;
}

// Regions lie side by side in one stream: 4 effective regions of 2 channels make a mixer of 8
// channels. It is a decoding stream, so it makes no sound and advances only when something reads
// it, and the non-stop flag lets it deliver silence while no source plays.
TAudioHandle TBassStreamingEncoder::NewMixerChannel() {
  const TAudioHandle channel = AudioMixerStreamCreate(fSamplerate, fEffectiveRegionCount * fChannelCount,
                                                      asfDecode | asfFloat | std::uint32_t(mxfNonStop));
  BassCheck(QStringLiteral("BASS_Mixer_StreamCreate"), channel != 0);
  return channel;
}

// The four tap mixers are all made first, because the plugging below needs both ends of each link
// and GetInputTargetMixer returns their mixer objects.
void TBassStreamingEncoder::BuildGraph() {
  for (TMixerInfo& mixer : fMixers) {
    mixer.Channel = NewMixerChannel();
    // The next mixer reads this split stream instead of the mixer itself, which leaves the mixer
    // free for further readers. It has to be a decoding stream to be plugged into another mixer.
    mixer.PullChannel = AudioSplitStreamCreate(mixer.Channel, asfDecode, nullptr);
    BassCheck(QStringLiteral("BASS_Split_StreamCreate"), mixer.PullChannel != 0);
    mixer.MixerInterface = MakeRef<TBassMixer>(Instance(), mixer.Channel, fEffectiveRegionCount);
  }
  const auto plug = [](TAudioHandle iMixer, TAudioHandle iChannel) {
    BassCheck(QStringLiteral("BASS_Mixer_StreamAddChannel"), AudioMixerStreamAddChannel(iMixer, iChannel, 0));
  };
  // The master's split stream exists to pull the chain, so its volume is 0 and it stays inaudible
  // wherever it plays.
  AudioChannelSetAttribute(fMixers[smMaster].PullChannel, aaVolume, 0.0f);
  plug(fMixers[smMaster].Channel, fMixers[smMasterPreDSP].PullChannel);
  plug(fMixers[smMasterPreDSP].Channel, fMixers[smPlayerLineMic].PullChannel);
  plug(fMixers[smPlayerLineMic].Channel, fMixers[smPlayerLine].PullChannel);
  // Runs over the player-side inputs only; microphone, line and aux get no mixer of their own
  // here.
  for (int index = eiPlayer; index <= eiHighPriority; ++index) {
    const auto input = static_cast<TEncoderInput>(index);
    TInputInfo& info = fInputInfo[std::size_t(index)];
    info.Channel = NewMixerChannel();
    plug(GetInputTargetMixer(input)->GetChannel(), info.Channel);
    info.MixerInterface = MakeRef<TBassMixer>(Instance(), info.Channel, fEffectiveRegionCount);
    info.DSPPlugins->Attach(info.Channel);
  }
}

// Where an input joins decides which taps carry it: the high-priority input enters at
// smMasterPreDSP and is therefore absent from smPlayerLine and smPlayerLineMic, while the
// microphone is absent from smPlayerLine alone. A high-priority line goes through the
// high-priority input's mixer and shares its path.
Ref<IBassMixer> TBassStreamingEncoder::GetInputTargetMixer(TEncoderInput iInput) {
  switch (iInput) {
    case eiHighPriority:
      return fMixers[smMasterPreDSP].MixerInterface;
    case eiMic:
      return fMixers[smPlayerLineMic].MixerInterface;
    case eiLine:
      return fLineIsHighPriority ? fInputInfo[eiHighPriority].MixerInterface : fMixers[smPlayerLine].MixerInterface;
    default:
      return fMixers[smPlayerLine].MixerInterface;
  }
}

// Observes whichever of these objects exist and are observable at the time of the call, and
// remembers them so that the destructor can end exactly those observations.
std::unique_ptr<TMessageQueue> TBassStreamingEncoder::CreateMessageQueue() {
  auto queue = std::make_unique<TDefaultMessageQueue>(Instance(), false, ClassType().Name());
  const Ref<IInstanceData>& instance = Instance();
  for (const Ref<IObservable>& observed :
       {Supports<IObservable>(instance), Supports<IObservable>(instance->GetRemoteController()),
        Supports<IObservable>(instance->GetLogger()), Supports<IObservable>(instance->GetDeviceConfig()),
        Supports<IObservable>(fConnections), Supports<IObservable>(fInputInfo[eiHighPriority].MixerInterface)})
    if (observed) {
      queue->BeginObserve(observed.Get());
      fObserved.push_back(observed);
    }
  return queue;
}

// Settings.

void TBassStreamingEncoder::SetDuckLevel(int iValue) {
  // A new level is heard at once only while the microphone is ducking the players; otherwise it is
  // just stored, and SetInputEnabled uses it at the next microphone switch.
  TUpdateGuard guard(*this);
  if (fDuckLevel == iValue) return;
  fDuckLevel = iValue;
  AddChanged(kSettingChanged);
  if (IsMicEnabled() && fOptions.Contains(eoDuckPlayerVolumeMic)) SetPlayerVolume(DecibelToLinear(float(iValue)), 0);
}

void TBassStreamingEncoder::SetSilenceLevel(int iValue) {
  TUpdateGuard guard(*this);
  if (fSilenceLevel == iValue) return;
  fSilenceLevel = iValue;
  AddChanged(kSettingChanged);
  // The detector compares linear amplitudes, so the decibels are converted: -12 dB is about 0.25.
  fSilenceDetector->SetThreshold(DecibelToLinear(float(iValue)));
}

void TBassStreamingEncoder::SetLocalOutputEnabled(bool iValue) {
  TUpdateGuard guard(*this);
  if (fLocalOutputEnabled == iValue) return;
  fLocalOutputEnabled = iValue;
  AddChanged(kSettingChanged);
  // Only the volume changes. The channel is neither unplugged nor stopped here, so switching the
  // output does not disturb the chain.
  AudioChannelSetAttribute(fPlaybackChannel, aaVolume, iValue ? 1.0f : 0.0f);
}

void TBassStreamingEncoder::SetOptions(const TEncoderOptions& iValue) {
  TUpdateGuard guard(*this);
  if (fOptions == iValue) return;
  // Must run before fOptions is overwritten, as it compares old with new. If ducking is switched
  // off while the microphone is on, the players return to 1.0; if it is switched on, they drop to
  // the duck level, both without a slide.
  if (IsMicEnabled() && fOptions.Contains(eoDuckPlayerVolumeMic) != iValue.Contains(eoDuckPlayerVolumeMic))
    SetPlayerVolume(iValue.Contains(eoDuckPlayerVolumeMic) ? DecibelToLinear(float(fDuckLevel)) : 1.0f, 0);
  const TEncoderOptions playbackOptions{eoNoMicPlayback, eoPreDSPPlayback};
  // The product is the set intersection, so just the two playback options are compared. A change
  // of the ducking option alone leaves both sides equal and does not rebuild the local output.
  if ((fOptions * playbackOptions) != (iValue * playbackOptions)) AddChanged(kLocalOutputChanged);
  fOptions = iValue;
  AddChanged(kSettingChanged);
}

bool TBassStreamingEncoder::GetInputEnabled(TEncoderInput iInput) {
  TReadGuard guard(*this);
  return fInputInfo.at(std::size_t(iInput)).Enabled;
}

void TBassStreamingEncoder::SetInputEnabled(TEncoderInput iInput, bool iValue) {
  TUpdateGuard guard(*this);
  // at() raises std::out_of_range for an input outside the array.
  TInputInfo& info = fInputInfo.at(std::size_t(iInput));
  // Only a change is announced: scripts and consoles hear each switch once.
  if (info.Enabled == iValue) return;
  info.Enabled = iValue;
  AddChanged(kSettingChanged);
  // An input without a source just keeps the flag.
  if (info.Source) {
    if (iValue)
      info.Source->Start();
    else
      info.Source->Stop();
  }
  // IsMicEnabled already sees the new flag set above. With the defaults, switching the microphone
  // on slides the players to about 0.25 within 200 ms, and switching it off slides them back to
  // 1.0.
  if (iInput == eiMic && fOptions.Contains(eoDuckPlayerVolumeMic))
    SetPlayerVolume(IsMicEnabled() ? DecibelToLinear(float(fDuckLevel)) : 1.0f, fDuckSpeed);
  SendMessageWithData(kEncoderInputToggle, {int(iInput), iValue});
}

bool TBassStreamingEncoder::IsMicEnabled() const {
  return fInputInfo[eiMic].Enabled;
}

// Works on the channels of the four player inputs, ahead of the first tap, so a ducked player is
// quieter in all taps. The high-priority input keeps its volume. A duration of 0 or less sets the
// volume immediately.
void TBassStreamingEncoder::SetPlayerVolume(float iVolume, int iMilliseconds) {
  for (int input = eiPlayer; input <= eiPlayer4; ++input) {
    const TAudioHandle channel = fInputInfo[std::size_t(input)].Channel;
    if (iMilliseconds > 0)
      AudioChannelSlideAttribute(channel, aaVolume, iVolume, std::uint32_t(iMilliseconds));
    else
      AudioChannelSetAttribute(channel, aaVolume, iVolume);
  }
}

// Taps, meters and plug-in lists.

Ref<IBassMixer> TBassStreamingEncoder::GetMixerInterface(TBassStreamingMixer iMixer) {
  return fMixers.at(std::size_t(iMixer)).MixerInterface;
}

Ref<ILevelInfo> TBassStreamingEncoder::GetMixerLevelInfo(TBassStreamingMixer iMixer) {
  // The meter is made on first request and then kept. The guard stops two simultaneous callers
  // from each making one.
  TUpdateGuard guard(*this);
  TMixerInfo& mixer = fMixers.at(std::size_t(iMixer));
  if (!mixer.LevelInfo) mixer.LevelInfo = MakeRef<TBassLevelInfo>(Instance(), mixer.Channel, kMeterPriority);
  return mixer.LevelInfo;
}

Ref<ILevelInfo> TBassStreamingEncoder::GetInputLevelInfo(TEncoderInput iInput) {
  // Other inputs have no channel from BuildGraph that a meter could be attached to.
  if (!IsPlayerSideInput(iInput)) throw Exception(EncoderAssertion("GetInputLevelInfo"));
  TUpdateGuard guard(*this);
  TInputInfo& input = fInputInfo[std::size_t(iInput)];
  if (!input.LevelInfo) input.LevelInfo = MakeRef<TBassLevelInfo>(Instance(), input.Channel, kMeterPriority);
  return input.LevelInfo;
}

// The hook is ignored: there is one list, the master's, and it is returned for any value.
Ref<IBassDSPPluginList> TBassStreamingEncoder::GetDSPPlugins(TEncoderDSPHook) {
  return fDSPPlugins;
}

Ref<IBassDSPPluginList> TBassStreamingEncoder::GetInputDSPPlugins(TEncoderInput iInput) {
  return fInputInfo.at(std::size_t(iInput)).DSPPlugins;
}

int TBassStreamingEncoder::GetListeners() {
  // The list shares the encoder's mutex, so holding it keeps the count and the items consistent
  // throughout the loop.
  TReadGuard guard(*this);
  int listeners = 0;
  for (int index = 0; index < fConnections->GetCount(); ++index)
    listeners += fConnections->GetItem(index)->GetListeners();
  return listeners;
}

// The device-access interfaces.

Ref<IBassMixer> TBassStreamingEncoder::GetMixer(int iSubDevice) {
  if (iSubDevice < eiPlayer || iSubDevice > eiHighPriority) throw Exception(EncoderAssertion("GetMixer"));
  // The use is counted before the mixer is handed out, and the slave mixer carries it along. When
  // the last reference to it goes, its destructor takes the count back; the same happens if making
  // the slave mixer raises.
  const auto use = MakeRef<TInputUse>(Ref<TBassStreamingEncoder>(this));
  return MakeRef<TBassSlaveMixer>(Instance(), fInputInfo[std::size_t(iSubDevice)].MixerInterface, Ref<IInterface>(use));
}

// Called with 1 and -1 by TInputUse. When the count goes from 0 to 1 the chain becomes wanted;
// back at 0 it is let go of, unless a connection, a tap reader or the station's routing still
// wants it.
void TBassStreamingEncoder::ChangeInputUsers(int iDelta) {
  TUpdateGuard guard(*this);
  fInputUsers = std::max(fInputUsers + iDelta, 0);
  UpdateChainHold();
}

bool TBassStreamingEncoder::IsMixerMuted(int iSubDevice) {
  if (iSubDevice < eiPlayer || iSubDevice > eiHighPriority) throw Exception(EncoderAssertion("IsMixerMuted"));
  // The high-priority input is what the others are muted for, so it never reports itself muted.
  return iSubDevice != eiHighPriority && ReadLocked(fPlayerLineMicMuted);
}

// Hands out the input's channel without counting a user, unlike GetMixer, so ReleasePlaybackDevice
// has nothing to undo and merely checks its argument. The encoder keeps ownership of the channel.
TAudioHandle TBassStreamingEncoder::AcquirePlaybackDevice(int iSubDevice) {
  if (iSubDevice < eiPlayer || iSubDevice > eiHighPriority)
    throw Exception(EncoderAssertion("AcquirePlaybackDevice"));
  return fInputInfo[std::size_t(iSubDevice)].Channel;
}

void TBassStreamingEncoder::ReleasePlaybackDevice(int iSubDevice) {
  if (iSubDevice < eiPlayer || iSubDevice > eiHighPriority)
    throw Exception(EncoderAssertion("ReleasePlaybackDevice"));
}

Ref<ILevelInfo> TBassStreamingEncoder::GetPlaybackLevelInfo(int iSubDevice) {
  if (iSubDevice < eiPlayer || iSubDevice > eiHighPriority)
    throw Exception(EncoderAssertion("GetPlaybackLevelInfo"));
  return GetInputLevelInfo(static_cast<TEncoderInput>(iSubDevice));
}

TAudioHandle TBassStreamingEncoder::AcquireRecordDevice(int iSubDevice) {
  if (iSubDevice < smPlayerLine || iSubDevice > smMaster) throw Exception(EncoderAssertion("AcquireRecordDevice"));
  TUpdateGuard guard(*this);
  // Each successful call needs one ReleaseRecordDevice. The count is shared by all taps: with two
  // recorders, the first release leaves 1 and the chain stays held.
  ++fTapReaders;
  UpdateChainHold();
  return fMixers[std::size_t(iSubDevice)].Channel;
}

void TBassStreamingEncoder::ReleaseRecordDevice(int iSubDevice) {
  if (iSubDevice < smPlayerLine || iSubDevice > smMaster) throw Exception(EncoderAssertion("ReleaseRecordDevice"));
  TUpdateGuard guard(*this);
  // A surplus release leaves the count at 0 rather than making it negative, which would swallow
  // the next reader.
  if (fTapReaders > 0) --fTapReaders;
  UpdateChainHold();
}

Ref<ILevelInfo> TBassStreamingEncoder::GetRecordLevelInfo(int iSubDevice) {
  if (iSubDevice < smPlayerLine || iSubDevice > smMaster) throw Exception(EncoderAssertion("GetRecordLevelInfo"));
  return GetMixerLevelInfo(static_cast<TBassStreamingMixer>(iSubDevice));
}

// An instance may have no logger, in which case the text is dropped.
void TBassStreamingEncoder::LogError(const QString& iText) {
  if (const Ref<ILogger> logger = Instance()->GetLogger()) logger->SystemLog(lcError, iText, false);
}
