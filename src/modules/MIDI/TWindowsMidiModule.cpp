/*
 * Shares the MIDI inputs among their users and publishes what they receive as messages. Initialize
 * lists the inputs; the first acquisition of a device opens its port, later ones raise a use
 * count, and the last release closes it. A port's reader thread calls EventReceived, which sends
 * the event on as a short or a SysEx message. The mutex guards the input list and the counts, and
 * ports are destroyed after it is released, because destroying one waits for its reader.
 */
#include "modules/MIDI/TWindowsMidiModule.h"

#include "modules/MIDI/IMidiCommand.h"
#include "modules/MIDI/MidiMessages.h"
#include "modules/MIDI/TMidiCommand.h"
#include "modules/MIDI/TMidiInputPort.h"
#include "modules/MIDI/TMidiNotificationScriptPlugin.h"
#include "modules/MIDI/TMidiRemote.h"
#include "modules/MIDI/TMidiScriptPlugin.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IRemote.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Scripting/INotificationScriptPlugin.h"
#include "Classes/Scripting/IScriptPlugin.h"

const TInstanceObjectClass& TWindowsMidiModule::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TWindowsMidiModule, TModule>(
      QStringLiteral("TWindowsMidiModule"),
      {ClassIDAttribute(QStringLiteral("MIDI")),
       ClassDescriptionAttribute(QStringLiteral("MIDI remote control")),
       ProvidesClassAttribute(IRemote::IID, TMidiRemote::ClassInfo(), 0),
       ProvidesClassAttribute(IMidiCommand::IID, TMidiCommand::ClassInfo(), 0),
       ProvidesClassAttribute(IScriptPlugin::IID, TMidiScriptPlugin::ClassInfo(), 0),
       ProvidesClassAttribute(INotificationScriptPlugin::IID, TMidiNotificationScriptPlugin::ClassInfo(),
                              0)});
  return info;
}

TWindowsMidiModule::TWindowsMidiModule(const Ref<IInstanceData>& iInstance) : TModule(iInstance) {}

TWindowsMidiModule::~TWindowsMidiModule() {
  // The port handlers hold a pointer to this module, so the readers must have ended before it
  // goes. After Finalize this call finds null ports and does nothing more.
  CloseAll();
}

void TWindowsMidiModule::Initialize() {
  TModule::Initialize();
  std::vector<TInput> inputs;
  if (const Ref<IConfiguration> config = Instance()->GetConfig())
    for (TMidiDevice& device : ListMidiDevices(*config, TMidiDirection::Input))
      inputs.push_back({std::move(device), nullptr, 0});
  // The devices are listed before locking, so the mutex is held just for the move.
  std::lock_guard lock(fDevicesMutex);
  fInputs = std::move(inputs);
}

void TWindowsMidiModule::Finalize() {
  CloseAll();
  TModule::Finalize();
}

void TWindowsMidiModule::CloseAll() {
  std::vector<std::unique_ptr<TMidiInputPort>> ports;
  {
    std::lock_guard lock(fDevicesMutex);
    for (TInput& input : fInputs) {
      // The entries stay in the list without their ports, so device numbers remain valid and a
      // later acquisition opens the device again. A release after this point raises, as the count
      // is then 0.
      ports.push_back(std::move(input.Port));
      input.UseCount = 0;
    }
  }
  // Joined outside the lock: a reader may be sending a message right now.
  ports.clear();
}

QStringList TWindowsMidiModule::GetInputDevices() {
  std::lock_guard lock(fDevicesMutex);
  QStringList names;
  for (const TInput& input : fInputs) names.append(input.Device.Name);
  return names;
}

QStringList TWindowsMidiModule::GetOutputDevices() {
  QStringList names;
  // Read from the configuration on each call, unlike the inputs, whose list is kept because ports
  // and use counts hang on its positions.
  if (const Ref<IConfiguration> config = Instance()->GetConfig())
    for (const TMidiDevice& device : ListMidiDevices(*config, TMidiDirection::Output))
      names.append(device.Name);
  return names;
}

void TWindowsMidiModule::AcquireInputDevice(int iDevice) {
  // Held while the port opens, so that two first users cannot both open the device.
  std::lock_guard lock(fDevicesMutex);
  if (iDevice < 0 || iDevice >= int(fInputs.size()))
    throw ERangeError(FormatText(Translate("MIDI input device %d does not exist"), {iDevice}));
  TInput& input = fInputs[std::size_t(iDevice)];
  // If opening throws, the count has not been raised yet: the device stays closed and the next
  // acquisition tries again.
  if (input.UseCount == 0)
    input.Port = std::make_unique<TMidiInputPort>(
        input.Device.Path, [this, iDevice](const TMidiEvent& iEvent) { EventReceived(iDevice, iEvent); });
  ++input.UseCount;
}

void TWindowsMidiModule::ReleaseInputDevice(int iDevice) {
  // Declared outside the locked block so that the port is destroyed after the mutex has been
  // released.
  std::unique_ptr<TMidiInputPort> closing;
  {
    std::lock_guard lock(fDevicesMutex);
    if (iDevice < 0 || iDevice >= int(fInputs.size()) || fInputs[std::size_t(iDevice)].UseCount <= 0)
      throw Exception(Translate("Assertion failure") + QStringLiteral(" (modules/MIDI/TWindowsMidiModule)"));
    TInput& input = fInputs[std::size_t(iDevice)];
    // With two remotes on one device the count goes from 2 to 1 and the port stays open; the
    // second release brings it to 0 and closes it.
    if (--input.UseCount == 0) closing = std::move(input.Port);
  }
  // Joined outside the lock, so that a reader sending a message never waits for it.
}

void TWindowsMidiModule::EventReceived(int iDevice, const TMidiEvent& iEvent) {
  // Runs on the reader thread, where an exception that escaped would terminate the process. An
  // Exception is logged instead, and reading goes on with the next event.
  try {
    // A SysEx travels as its complete bytes; all other events, real-time ones included, travel as
    // three numbers, with unused data bytes 0.
    if (iEvent.Status == 0xF0)
      SendMessageWithData(kMidiSysEx, {iDevice, iEvent.SysEx});
    else
      SendMessageWithData(kMidiMessage, {iDevice, int(iEvent.Status), int(iEvent.Data1), int(iEvent.Data2)});
  } catch (const Exception& error) {
    if (const Ref<ILogger> logger = Instance()->GetLogger())
      logger->SystemLog(lcError, Translate("MIDI event error: ") + error.Message(), false);
  }
}
