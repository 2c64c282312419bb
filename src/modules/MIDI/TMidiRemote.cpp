/*
 * Connects one MIDI input device to a list of commands. Activation acquires the device from the
 * MIDI module, whose messages then arrive through the remote's own queue; those from the
 * configured device are offered to the commands in turn. Deactivation releases the device again.
 * Loading reads the current command format first and then appends entries in the older
 * Message/Action format, converted to ordinary commands.
 */
#include "modules/MIDI/TMidiRemote.h"

#include "modules/MIDI/IMidiModule.h"
#include "modules/MIDI/MidiMessages.h"
#include "modules/MIDI/TMidiCommand.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TThreadMessageQueue.h"
#include "Classes/Serialization/PersistentFields.h"

namespace {

const QString kCommandPrefix = QStringLiteral("Command");

}  // namespace

const TInstanceObjectClass& TMidiRemote::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TMidiRemote, TBaseRemote>(
      QStringLiteral("TMidiRemote"),
      {ClassIDAttribute(QStringLiteral("MIDI")), ClassDescriptionAttribute(QStringLiteral("MIDI")),
       PersistentFieldsAttribute({PersistentInteger(&TMidiRemote::fDevice, QStringLiteral("Device"))})});
  return info;
}

TMidiRemote::TMidiRemote(const Ref<IInstanceData>& iInstance)
    : TBaseRemote(iInstance), fCommands(MakeRef<TMidiCommandList>(iInstance)) {
  ApplyFieldDefaults(ClassInfo());
  fCommands->SetActive(true);
  // The module may be missing here; construction still succeeds, and DoActivate raises the error
  // instead, so the remote can be configured without it.
  fModule = GetModule<IMidiModule>(iInstance, false);
  fObservedModule = Supports<IObservable>(fModule);
}

std::unique_ptr<TMessageQueue> TMidiRemote::CreateMessageQueue() {
  // A thread of its own: a "SLEEP" in a command pauses this remote only, never the shared
  // dispatch thread nor the commands of other remotes.
  auto queue = std::make_unique<TThreadMessageQueue>(Instance(), tpNormal, false, ClassType().Name());
  if (const Ref<IObservable> instance = Supports<IObservable>(Instance()))
    queue->BeginObserve(instance.Get());
  if (fObservedModule) queue->BeginObserve(fObservedModule.Get());
  return queue;
}

TMidiRemote::~TMidiRemote() {
  StopBeforeDestruction();
  if (fObservedModule)
    if (TMessageQueue* queue = MessageQueue()) queue->EndObserve(fObservedModule.Get());
}

void TMidiRemote::SaveToConfigValues(const Ref<IConfigValues>& oValues) {
  TBaseRemote::SaveToConfigValues(oValues);
  oValues->WriteSubSection(kCommandPrefix, fCommands->GetConfig());
}

TLegacyMidiMessage DecodeLegacyMidiMessage(std::uint32_t iValue) {
  TLegacyMidiMessage message;
  message.Status = int((iValue >> 16) & 0xFF);
  message.Data1 = int((iValue >> 8) & 0x7F);
  message.Data2 = int(iValue & 0x7F);
  const bool high1 = iValue & 0x8000;
  const bool high2 = iValue & 0x80;
  // Bits 15 and 7 are free for the condition because MIDI data bytes have seven bits. Example:
  // 90BC40 gives status 0x90; BC is 3C with its top bit set, so Data1 is 60; 40 gives Data2 64
  // without the bit. Just the first flag is set, hence dcGreater: a Data2 above 64 matches.
  message.Condition = high1 && high2 ? dcAny : high1 ? dcGreater : high2 ? dcLess : dcEquals;
  return message;
}

void TMidiRemote::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  TBaseRemote::LoadFromConfigValues(iValues);
  fCommands->SetConfig(iValues->ReadSubSection(kCommandPrefix));
  for (int i = 0;; ++i) {
    const QString text = iValues->ReadString(QStringLiteral("Message%1").arg(i)).trimmed();
    // The numbering must be without gaps: with Message0, Message1 and Message3 present, reading
    // stops at the missing Message2 and Message3 is not loaded. Text that is not a hexadecimal
    // number ends the loop in the same way.
    if (text.isEmpty()) break;
    bool ok = false;
    const std::uint32_t value = text.toUInt(&ok, 16);
    if (!ok) break;
    const TLegacyMidiMessage message = DecodeLegacyMidiMessage(value);
    const Ref<TMidiCommand> command = MakeRef<TMidiCommand>(Instance());
    command->SetStatus(message.Status);
    command->SetData1(message.Data1);
    command->SetData2(message.Data2);
    command->SetData2Condition(message.Condition);
    command->SetCommand(iValues->ReadString(QStringLiteral("Action%1").arg(i)));
    fCommands->Add(Ref<IMidiCommand>(command));
  }
}

void TMidiRemote::DoActivate() {
  TBaseRemote::DoActivate();
  if (!fModule) throw Exception(Translate("Module not found"));
  fModule->AcquireInputDevice(fDevice);
  // Recorded after the call has succeeded, so that an acquisition that throws leaves nothing for
  // DoDeactivate to release.
  fAcquiredDevice = fDevice;
}

void TMidiRemote::DoDeactivate() {
  if (fAcquiredDevice) {
    // Releases the recorded number and not fDevice, which a setter may have changed since
    // activation; otherwise the use count of the wrong device would drop. Clearing the record
    // first keeps a second deactivation from releasing twice.
    const int device = *fAcquiredDevice;
    fAcquiredDevice.reset();
    fModule->ReleaseInputDevice(device);
  }
  TBaseRemote::DoDeactivate();
}

void TMidiRemote::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseRemote::DoProcessMessage(iMessage);
  if (iMessage->GetMessageType() != kMidiMessage) return;
  {
    TReadGuard guard(*this);
    // The module's messages cover all open inputs, so other devices are filtered out here. The
    // guard ends with this block, before commands run that may pause or reach this remote.
    if (!Running() || iMessage->GetData(0).toInt() != fDevice) return;
  }
  const auto status = std::uint8_t(iMessage->GetData(1).toInt());
  const auto data1 = std::uint8_t(iMessage->GetData(2).toInt());
  const auto data2 = std::uint8_t(iMessage->GetData(3).toInt());
  // There is no stop at the first match: several commands with the same trigger all run, one after
  // the other.
  for (int i = 0; i < fCommands->GetCount(); ++i)
    if (const Ref<IMidiCommand> command = fCommands->GetCommand(i))
      command->ExecuteIfMatches(status, data1, data2);
}
