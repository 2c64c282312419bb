/*
 * Brings the streaming encoder into an instance: it registers the classes that belong to it,
 * declares the logical devices it plays to and records from, creates it, and offers its inputs and
 * mixes as devices to the rest of the program. Without the audio part of the configuration only
 * the logical devices are declared and there is no encoder. Finalize takes the devices out again
 * before it releases the encoder, because they refer back to it.
 */
#include "modules/Encoder/TEncoderModule.h"

#include "modules/Encoder/IBassEncoderPlaybackDevice.h"
#include "modules/Encoder/TAircheckEncoderConnection.h"
#include "modules/Encoder/TBassStreamingEncoder.h"
#include "modules/Encoder/TEncoderActions.h"
#include "modules/Encoder/TEncoderNotificationScriptPlugin.h"
#include "modules/Encoder/TEncoderRESTPlugin.h"
#include "modules/Encoder/TEncoderScriptPlugin.h"
#include "modules/Encoder/TIcecastEncoderConnection.h"
#include "modules/Encoder/TInternalServerEncoderConnection.h"
#include "modules/Encoder/TLocalAudioEncoderConnection.h"
#include "modules/Encoder/TShoutcastEncoderConnection.h"
#include "modules/REST/IRESTPlugin.h"
#include "modules/Audio/TBassMixerPlaybackDevice.h"
#include "modules/Audio/TBassRecordDevice.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Devices/IAudioDeviceList.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Scripting/INotificationScriptPlugin.h"
#include "Classes/Scripting/IScriptPlugin.h"

namespace {

// The outputs that play into the encoder's player-side inputs.
class TBassEncoderPlaybackDevice final : public TBassMixerPlaybackDevice, public virtual IBassEncoderPlaybackDevice {
public:
  using TBassMixerPlaybackDevice::TBassMixerPlaybackDevice;
};

// The one source of input names for device IDs and commands here. The encoder builds its own from
// the same enum keys, which keeps both sides matching.
QString EncoderInputKey(int iInput) {
  return EnumValueToKey(&EnumTypeInfo<TEncoderInput>(), iInput);
}

}  // namespace

const TInstanceObjectClass& TEncoderModule::ClassInfo() {
  // The provided classes are found through this list: the REST and script plug-ins, the kinds of
  // connection and the actions. A new connection or action class has to be entered here as well as
  // written.
  static const auto info = TInstanceObjectClass::Declare<TEncoderModule, TModule>(
      QStringLiteral("TEncoderModule"),
      {ClassIDAttribute(QStringLiteral("Encoder")), ClassDescriptionAttribute(QStringLiteral("Streaming encoder")),
       ProvidesClassAttribute(IRESTPlugin::IID, TEncoderRESTPlugin::ClassInfo(), 0),
       ProvidesClassAttribute(IEncoderConnection::IID, TShoutcastEncoderConnection::ClassInfo(), 0),
       ProvidesClassAttribute(IEncoderConnection::IID, TIcecastEncoderConnection::ClassInfo(), 0),
       ProvidesClassAttribute(IEncoderConnection::IID, TInternalServerEncoderConnection::ClassInfo(), 0),
       ProvidesClassAttribute(IEncoderConnection::IID, TAircheckEncoderConnection::ClassInfo(), 0),
       ProvidesClassAttribute(IEncoderConnection::IID, TLocalAudioEncoderConnection::ClassInfo(), 0),
       ProvidesClassAttribute(IScriptPlugin::IID, TEncoderScriptPlugin::ClassInfo(), 0),
       ProvidesClassAttribute(INotificationScriptPlugin::IID, TEncoderNotificationScriptPlugin::ClassInfo(), 0),
       ProvidesClassAttribute(IAction::IID, TEncoderConnectAction::ClassInfo(), 0),
       ProvidesClassAttribute(IAction::IID, TEncoderDisconnectAction::ClassInfo(), 0),
       ProvidesClassAttribute(IAction::IID, TEncoderSwitchInputAction::ClassInfo(), 0),
       ProvidesClassAttribute(IAction::IID, TEncoderLocalOutputEnableAction::ClassInfo(), 0),
       ProvidesClassAttribute(IAction::IID, TEncoderLocalOutputDisableAction::ClassInfo(), 0)});
  return info;
}

TEncoderModule::~TEncoderModule() {
  MarkDeleting();
}

// The order matters: the logical devices exist before the encoder is created, and the encoder
// before the physical devices that hold references to it.
void TEncoderModule::Initialize() {
  TModule::Initialize();
  DeclareLogicalDevices();
  // Leaves fEncoder null. GetEncoder then returns null, which the encoder actions report as
  // "Encoder not available".
  if (!Instance()->GetConfigParts().Contains(icpAudio)) return;
  fEncoder = MakeRef<TBassStreamingEncoder>(Instance());
  AddPhysicalDevices();
  // Resolves the configuration again, now that the encoder's own devices are in the lists and a
  // logical device can point to them.
  if (const Ref<IAudioDeviceConfig> config = Instance()->GetDeviceConfig()) config->UpdateDevices();
}

// Declares one playback node and three recording nodes, with the no-audio device as default. Their
// IDs are the ones UpdateLocalOutput and UpdateInputRecording look up, so they can only change
// together.
void TEncoderModule::DeclareLogicalDevices() {
  const Ref<IAudioDeviceConfig> config = Instance()->GetDeviceConfig();
  if (!config) return;
  const QString encoder = Translate("Encoder") + QLatin1Char('\\');
  // Filtered by what the local output asks its device for: the list holds the logical mixer
  // devices, never the mixers' owners, so filtering by the owners' interface would offer nothing.
  config->AddNode(adtPlayback, 3, QStringLiteral("Encoder"), kNoAudioDeviceID, encoder + Translate("Playback device"),
                  IBassMixerPlaybackDevice::IID, false, false);
  for (const TEncoderInput input : {eiMic, eiLine, eiAux})
    config->AddNode(adtRecording, 3, QStringLiteral("Encoder_") + EncoderInputKey(input), kNoAudioDeviceID,
                    encoder + EnumValueToCaption(&EnumTypeInfo<TEncoderInput>(), input), IBassRecordDevice::IID,
                    false, false);
}

// Adds a playback device per input from eiPlayer to eiHighPriority, which covers all regions, and
// further ones for single regions. With 2 channels and 3 regions the first spans 6 channels from
// 0, "_Region1" has 2 channels from 2 and "_Region2" has 2 from 4.
void TEncoderModule::AddPhysicalDevices() {
  const int channels = fEncoder->GetChannelCount();
  const int regions = fEncoder->GetEffectiveRegionCount();
  const Ref<IStrings> regionNames = Instance()->GetEffectiveRegionNames(true);
  const Ref<IBassMixerProvider> provider(fEncoder);
  const Ref<IPlaybackDeviceList> playbackDevices = Instance()->GetPlaybackDevices();
  // Counts through the enum values, so whatever lies between eiPlayer and eiHighPriority becomes a
  // playback device. Inserting or reordering values changes which devices exist.
  for (int input = eiPlayer; input <= eiHighPriority; ++input) {
    // The player input has the plain ID "Encoder" without its key. The logical playback node uses
    // the same text, but the two live in different places: this one in the instance's device list,
    // that one in the configuration.
    const QString id = input == eiPlayer ? QStringLiteral("Encoder") : QStringLiteral("Encoder_") + EncoderInputKey(input);
    const QString caption = input == eiPlayer ? Translate("Encoder")
                                              : Translate("Encoder") + QStringLiteral(" - ") +
                                                    EnumValueToCaption(&EnumTypeInfo<TEncoderInput>(), input);
    // With a single region the addition "all regions" would say nothing, so the caption stays
    // plain.
    const QString allRegions = regions == 1 ? caption : caption + QStringLiteral(" - ") + Translate("all regions");
    playbackDevices->Add(Ref<IInterface>(Ref<IPlaybackDevice>(MakeRef<TBassEncoderPlaybackDevice>(
        Instance(), provider, input, 0, channels * regions, regions, kEncoderDeviceClass, id, allRegions, QString()))));
    // Starts at 1, so the channels at offset 0 get no device of their own, and with one region the
    // loop does not run. The name list counts from 0: region 1 takes its name from item 0.
    for (int region = 1; region < regions; ++region)
      playbackDevices->Add(Ref<IInterface>(Ref<IPlaybackDevice>(MakeRef<TBassEncoderPlaybackDevice>(
          Instance(), provider, input, channels * region, channels, 1, kEncoderDeviceClass,
          FormatText(QStringLiteral("%s_Region%d"), {id, region}),
          caption + QStringLiteral(" - ") + regionNames->GetItem(region - 1), QString()))));
  }
  const Ref<IRecordDeviceAccess> access(fEncoder);
  // Offers the master mix before and after its DSP as record devices, so other parts can record
  // what the encoder produces. They span the channels of all regions.
  for (const TBassStreamingMixer tap : {smMasterPreDSP, smMaster})
    Instance()->GetRecordDevices()->Add(Ref<IInterface>(Ref<IRecordDevice>(MakeRef<TBassRecordDevice>(
        Instance(), access, tap, 0, channels * regions, 1, true, kEncoderDeviceClass,
        QStringLiteral("Encoder_") + EnumValueToKey(&EnumTypeInfo<TBassStreamingMixer>(), tap),
        Translate("Encoder") + QStringLiteral(" - ") + EnumValueToCaption(&EnumTypeInfo<TBassStreamingMixer>(), tap),
        QString()))));
}

// Undoes Initialize in reverse: devices out of the lists, then the configuration's references,
// then the encoder itself. The device class marks what was added here, so devices of other modules
// stay.
void TEncoderModule::Finalize() {
  Instance()->GetPlaybackDevices()->DeleteByDeviceClass(kEncoderDeviceClass);
  Instance()->GetRecordDevices()->DeleteByDeviceClass(kEncoderDeviceClass);
  // The configuration's resolved devices must not keep the encoder's devices, and so the encoder,
  // beyond the audio engine's end.
  if (const Ref<IAudioDeviceConfig> config = Instance()->GetDeviceConfig()) config->UpdateDevices();
  // Drops the module's own reference only after the lists and the configuration have let go of the
  // devices that hold the encoder.
  fEncoder = nullptr;
  TModule::Finalize();
}

// Copies the reference under the lock, so the caller's encoder stays alive even if Finalize clears
// the field right afterwards. Null before Initialize, after Finalize and in an instance without
// audio.
Ref<IBassStreamingEncoder> TEncoderModule::GetEncoder() {
  TReadGuard guard(*this);
  return fEncoder;
}

// Lists command texts that ExecuteCommand understands. The fixed ones are written out in both
// places and compared exactly there, so a changed spelling has to be made in both.
Ref<IStrings> TEncoderModule::GetCommandList() {
  Ref<IStrings> commands = MakeRef<TStringsAdapter>();
  for (const char* command : {"ENCODER LOCALOUTPUT ON", "ENCODER LOCALOUTPUT OFF", "ENCODER LOCALOUTPUT ON/OFF",
                              "ENCODER CONNECT", "ENCODER DISCONNECT", "ENCODER CONNECT/DISCONNECT"})
    commands->Add(QString::fromLatin1(command));
  // Three commands per input, such as "ENCODER INPUT MIC ON/OFF", put together in the same way as
  // ExecuteInputCommand does when it compares.
  for (int input = 0; input < kEncoderInputCount; ++input)
    for (const char* state : {"ON", "OFF", "ON/OFF"})
      commands->Add(FormatText(QStringLiteral("ENCODER INPUT %s %s"), {EncoderInputKey(input).toUpper(), QString::fromLatin1(state)}));
  return commands;
}
