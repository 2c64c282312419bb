/*
 * Adds the recorder's inputs to the device configuration and, where the instance qualifies, runs
 * one recorder for as long as the module is initialised. Initialize() builds and configures the
 * recorder before it stores it in fRecorder, Recorder() hands it out, and Finalize() takes it away
 * again and closes its recording. The module's lock protects the stored reference.
 */
#include "modules/AircheckRecorder/TAircheckRecorderModule.h"

#include "modules/AircheckRecorder/TAircheckRecorder.h"
#include "modules/AircheckRecorder/TAircheckRecorderActions.h"
#include "modules/Audio/IBassRecordDevice.h"
#include "Actions/IPlayoutInstance.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/ModuleAttributes.h"

namespace {

constexpr int kAircheckInputCount = 8;

}  // namespace

const TInstanceObjectClass& TAircheckRecorderModule::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TAircheckRecorderModule, TModule>(
      QStringLiteral("TAircheckRecorderModule"),
      {ClassIDAttribute(QStringLiteral("AircheckRecorder")), ClassDescriptionAttribute(QStringLiteral("Aircheck Recorder")),
       ProvidesClassAttribute(IAction::IID, TAircheckRecorderOpenAction::ClassInfo(), 0),
       ProvidesClassAttribute(IAction::IID, TAircheckRecorderResumeAction::ClassInfo(), 0),
       ProvidesClassAttribute(IAction::IID, TAircheckRecorderPauseAction::ClassInfo(), 0),
       ProvidesClassAttribute(IAction::IID, TAircheckRecorderCloseAction::ClassInfo(), 0)});
  return info;
}

TAircheckRecorderModule::~TAircheckRecorderModule() {
  MarkDeleting();
}

void TAircheckRecorderModule::Initialize() {
  TModule::Initialize();
  const Ref<IAudioDeviceConfig> config = Instance()->GetDeviceConfig();
  if (config) {
    // Inputs count from 1: number 3 gets the node name "Aircheck_Input3" and, untranslated, the
    // caption "Aircheck\Aircheck Input 3".
    for (int input = 1; input <= kAircheckInputCount; ++input)
      config->AddNode(adtRecording, 6, FormatText(QStringLiteral("Aircheck_Input%d"), {input}), kNoAudioDeviceID,
                      Translate("Aircheck") + QLatin1Char('\\') + FormatText(Translate("Aircheck Input %d"), {input}),
                      IBassRecordDevice::IID, false, false);
    // Called once after the loop, when the nodes of all inputs have been added.
    config->UpdateDevices();
  }
  // The inputs above need only a device configuration; these conditions decide about the recorder
  // alone.
  if (!Supports<IPlayoutInstance>(Instance()) || !Instance()->GetConfigParts().Contains(icpAudio) ||
      !OwnsHeadlessRecorder())
    return;
  const auto recorder = MakeRef<TAircheckRecorder>(Instance());
  const Ref<IConfigValuesList> windows =
      Instance()->GetConfig()->ReadMultiSectionValues(QStringLiteral("screenobjects"), QStringLiteral("ScreenObject"));
  for (int i = 0; i < windows->GetCount(); ++i)
    if (windows->GetItem(i)->ReadString(QStringLiteral("Type")) == QLatin1String("AircheckRecorder")) {
      // The first match wins. Without one the recorder still listens, but SetConfig() is not
      // called.
      recorder->SetConfig(windows->GetItem(i));
      break;
    }
  recorder->Listen();
  // Stored last, so that Recorder() hands out a recorder that is already configured and listening.
  TUpdateGuard guard(*this);
  fRecorder = recorder;
}

void TAircheckRecorderModule::Finalize() {
  Ref<TAircheckRecorder> recorder;
  {
    // The reference is moved out under the lock and the recording closed after its release, so
    // closing does not block readers. From here on Recorder() returns null.
    TUpdateGuard guard(*this);
    recorder = std::move(fRecorder);
  }
  if (recorder) recorder->CloseRecording();
  TModule::Finalize();
}

Ref<TAircheckRecorder> TAircheckRecorderModule::Recorder() {
  TReadGuard guard(*this);
  return fRecorder;
}
