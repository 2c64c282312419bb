/*
 * Keeps the voice tracking settings, counts the running recorders and carries out NOVT commands.
 * Initialize sets up the encoder settings and the effects list, lays the stored configuration over
 * them, adds the audio devices and begins to observe the remote controller; Finalize ends the
 * observing. VTStarted and VTStopped keep the count that IsStarted reports, and DoProcessMessage
 * asks IsStarted before it passes a command on. The getters and the counting methods take a guard
 * on the module, because they share its fields.
 */
#include "modules/VoiceTracking/TVTModule.h"

#include "modules/VoiceTracking/TVTNotificationScriptPlugin.h"
#include "Classes/Instance/VTSettings.h"

#include "modules/Audio/IBassRecordDevice.h"
#include "modules/Audio/IBassMixerPlaybackDevice.h"
#include "modules/Audio/TBassFileDSPPluginList.h"
#include "Playlist/IFileEncoder.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Devices/IAudioDevice.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TDefaultMessageQueue.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Scripting/INotificationScriptPlugin.h"
#include "Classes/Tools/FileTools.h"

namespace {

// The blank at the end belongs to the prefix: it keeps a word such as "NOVTX" from matching, and
// cutting the prefix's 5 characters leaves the bare command.
const QString kNoVTPrefix = QStringLiteral("NOVT ");

}  // namespace

const TInstanceObjectClass& TVTModule::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TVTModule, TModule>(
      QStringLiteral("TVTModule"),
      {ClassIDAttribute(QStringLiteral("VT")), ClassDescriptionAttribute(QStringLiteral("Voice Tracking")),
       ProvidesClassAttribute(INotificationScriptPlugin::IID, TVTNotificationScriptPlugin::ClassInfo(), 0)});
  return info;
}

// The plain names behind GetCommandList. Declarations describes the same commands as patterns with
// help texts, so a new command belongs in both. NOVT appears only there, since it is a prefix to
// other commands.
QStringList TVTModule::Commands() {
  return {QStringLiteral("VT PLAYER A START"), QStringLiteral("VT PLAYER A FADEOUT"),
          QStringLiteral("VT PLAYER A STOP"),  QStringLiteral("VT PLAYER A VOLUME"),
          QStringLiteral("VT PLAYER B START"), QStringLiteral("VT PLAYER B FADEOUT"),
          QStringLiteral("VT PLAYER B STOP"),  QStringLiteral("VT PLAYER B VOLUME"),
          QStringLiteral("VT RECORD START"),   QStringLiteral("VT RECORD STOP"),
          QStringLiteral("VT RECORD CANCEL"),  QStringLiteral("VT OPEN"),
          QStringLiteral("VT SAVE"),           QStringLiteral("VT CANCEL"),
          QStringLiteral("VT EDIT")};
}

std::unique_ptr<TMessageQueue> TVTModule::CreateMessageQueue() {
  // The queue is named after ClassType, which is virtual, so a derived class's queue carries the
  // name that class declares.
  return std::make_unique<TDefaultMessageQueue>(Instance(), false, ClassType().Name());
}

TCommandDeclarations TVTModule::Declarations() {
  return {{QStringLiteral("VT PLAYER {A|B} {START|FADEOUT|STOP}"),
           QStringLiteral("Starts, fades out or stops player A or B of the voice-track recorder")},
          {QStringLiteral("VT PLAYER {A|B} VOLUME <level>"),
           QStringLiteral("Sets the recorder's fader of player A or B: decibels (-200 to 0) or a fraction n/d of the fader")},
          {QStringLiteral("VT RECORD {START|STOP|CANCEL}"),
           QStringLiteral("Starts recording a voice track, ends it as a new take, or discards it")},
          {QStringLiteral("VT OPEN"),
           QStringLiteral("Opens the recorder for the focused item and the next one of the active window")},
          {QStringLiteral("VT {SAVE|CANCEL|EDIT}"), QStringLiteral("The recorder's SAVE, CANCEL and EDIT buttons")},
          {QStringLiteral("NOVT <command>"),
           QStringLiteral("Carries out the command only while no voice-track recorder is open")}};
}

// The order matters: defaults are set first, stored values go over them, and commands are observed
// only once the settings are in place.
void TVTModule::Initialize() {
  TModule::Initialize();
  const Ref<IInstanceData> instance = Instance();
  // Nothing configured means 16-bit WAV: the preference goes in before the stored keys.
  if (const Ref<IFactory> factory = instance->GetFactory())
    fFileEncoderSettings = Supports<IFileEncoderSettings>(factory->TryCreateObject(IFileEncoderSettings::IID, 0));
  if (fFileEncoderSettings) fFileEncoderSettings->PreferLinear();
  // Created even without a configuration, so GetDefaultEffects has a list to return after
  // initialization.
  fDefaultEffects = MakeRef<TBassFileDSPPluginList>(instance, true);
  if (const Ref<IConfiguration> config = instance->GetConfig()) {
    if (fFileEncoderSettings) {
      // Reading a value map gives a missing key its default (MP3): the stored keys go over the
      // preferred settings instead.
      const Ref<IConfigValues> values = fFileEncoderSettings->GetConfig();
      const Ref<IConfigValues> stored = config->ReadSectionValues(kVTCategory, kVTOutputSection);
      // Only keys present in the file are replaced. If it holds a single encoder key, that one
      // changes and the others keep the values PreferLinear led to.
      for (int i = 0; i < stored->GetCount(); ++i) values->SetValue(stored->GetName(i), stored->GetValueFromIndex(i));
      fFileEncoderSettings->SetConfig(values);
    }
    fOptions = TVTOptions::FromConfig(*config, kVTCategory, kVTOptionsSection, DefaultVTOptions());
    // The folder shares its section with the encoder's values. It is kept in expanded form, and
    // the configuration page makes it relative again when it writes the key.
    fOutputFolder = ExpandDataFolder(
        instance, config->ReadString(kVTCategory, kVTOutputSection, kVTFolderKey, kVTDefaultFolder));
    fProgressBarOptions =
        TProgressBarOptions::FromConfig(*config, kVTCategory, kVTProgressBarSection, DefaultVTProgressBarOptions());
    fDefaultEffects->SetConfig(config->ReadMultiSectionValues(kVTCategory, kVTDefaultEffectPrefix));
  }
  AddDeviceNodes();
  if (const Ref<IRemoteController> controller = instance->GetRemoteController()) {
    // From here on the controller's messages reach DoProcessMessage through this module's queue.
    MessageQueue()->BeginObserve(controller.Get());
    controller->DeclareCommands(QStringLiteral("Voice tracking"), Declarations());
  }
}

void TVTModule::Finalize() {
  // Observing ends before the base class finalizes, so no command comes in for a module that is
  // being taken down.
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController())
    MessageQueue()->EndObserve(controller.Get());
  TModule::Finalize();
}

void TVTModule::AddDeviceNodes() {
  const Ref<IAudioDeviceConfig> devices = Instance()->GetDeviceConfig();
  if (!devices) return;
  const QString voiceTracking = Translate("Voice Tracking");
  // Both parts are translated separately and joined by a backslash, which untranslated gives
  // "Voice Tracking\Player A".
  const auto path = [&voiceTracking](const char* iName) { return voiceTracking + u'\\' + Translate(iName); };
  devices->AddNode(adtPlayback, 7, kVTPlayerADevice, QStringLiteral("Default"), path("Player A"), IPlaybackDevice::IID,
                   true, true);
  devices->AddNode(adtPlayback, 7, kVTPlayerBDevice, QStringLiteral("Default"), path("Player B"), IPlaybackDevice::IID,
                   true, true);
  // The microphone uses one device name twice, once as recording input and once as playback device
  // for monitoring; the device type tells the two nodes apart.
  devices->AddNode(adtRecording, 9, kVTMicDevice, QStringLiteral("Default"), path("Mic Input"), IBassRecordDevice::IID,
                   false, false);
  devices->AddNode(adtPlayback, 9, kVTMicDevice, QStringLiteral("Default"), path("Mic Monitor"),
                   IBassMixerPlaybackDevice::IID, false, false);
}

Ref<IStrings> TVTModule::GetCommandList() {
  // The base class's commands stay in the list, and this module's are added behind them.
  const Ref<IStrings> list = TModule::GetCommandList();
  for (const QString& command : Commands()) list->Add(command);
  return list;
}

TVTOptions TVTModule::GetOptions() {
  TReadGuard guard(*this);
  return fOptions;
}

void TVTModule::SetOptions(const TVTOptions& iValue) {
  SetFieldDefault(fOptions, iValue);
}

QString TVTModule::GetOutputFolder() {
  TReadGuard guard(*this);
  return fOutputFolder;
}

void TVTModule::SetOutputFolder(const QString& iValue) {
  SetFieldDefault(fOutputFolder, iValue);
}

Ref<IFileEncoderSettings> TVTModule::GetFileEncoderSettings() {
  TReadGuard guard(*this);
  // The caller gets the module's own object and not a copy, and the guard covers only the reading
  // of the reference. Whoever wants to edit without effect on the module has to clone it, as the
  // configuration page does.
  return fFileEncoderSettings;
}

TProgressBarOptions TVTModule::GetProgressBarOptions() {
  TReadGuard guard(*this);
  return fProgressBarOptions;
}

void TVTModule::SetProgressBarOptions(const TProgressBarOptions& iValue) {
  SetFieldDefault(fProgressBarOptions, iValue);
}

Ref<IConfigObjectList> TVTModule::GetDefaultEffects() {
  TReadGuard guard(*this);
  // The shared list itself, so changes made through it apply to the module at once.
  return fDefaultEffects;
}

void TVTModule::VTStarted() {
  TUpdateGuard guard(*this);
  // Tests the count before the increment, so only the first of several overlapping recorders sends
  // the message. Two starts and two stops take the count through 1, 2, 1 and 0, with kVTStart sent
  // at the first step and kVTStop at the last.
  if (fVTCount++ == 0) SendMessage(kVTStart);
}

void TVTModule::VTStopped() {
  TUpdateGuard guard(*this);
  // A stop without a matching start is ignored, so the count never drops below zero and the next
  // start is announced as usual.
  if (fVTCount <= 0) return;
  // The old value 1 means that the last recorder has just ended.
  if (fVTCount-- == 1) SendMessage(kVTStop);
}

bool TVTModule::IsStarted() {
  TReadGuard guard(*this);
  return fVTCount > 0;
}

// Handles the one command form this class carries out itself. The base class sees every message
// first; after that only EXECUTE messages with the NOVT prefix count, and they are dropped while a
// recorder is running.
void TVTModule::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TModule::DoProcessMessage(iMessage);
  if (iMessage->GetMessageType() != QLatin1String("EXECUTE")) return;
  const QString command = iMessage->GetData(0).toString();
  if (!command.startsWith(kNoVTPrefix) || IsStarted()) return;
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController())
    controller->ExecuteCommand(command.mid(kNoVTPrefix.size()));
}
