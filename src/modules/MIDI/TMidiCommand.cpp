/*
 * Matches received MIDI messages against a configured status, first data byte and condition on the
 * second, and runs the command text of a match. ExecuteIfMatches tests the fields and copies the
 * text under one read lock, fills in the received value and hands the text to the instance's
 * remote controller after unlocking. The list class stores such commands and returns them by index
 * through their interface.
 */
#include "modules/MIDI/TMidiCommand.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TMidiCommand::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TMidiCommand, TConfigObject>(
      QStringLiteral("TMidiCommand"),
      {ClassIDAttribute(QStringLiteral("MidiCommand")),
       ClassDescriptionAttribute(QStringLiteral("MIDI Command")),
       PersistentXMLNodeNameAttribute(QStringLiteral("Command")),
       PersistentFieldsAttribute({PersistentInteger(&TMidiCommand::fStatus, QStringLiteral("Status")),
                                  PersistentInteger(&TMidiCommand::fData1, QStringLiteral("Data1")),
                                  PersistentInteger(&TMidiCommand::fData2, QStringLiteral("Data2")),
                                  PersistentEnum(&TMidiCommand::fData2Condition,
                                                 QStringLiteral("Data2Condition"), QStringLiteral("Equals")),
                                  PersistentString(&TMidiCommand::fCommand, QStringLiteral("Command"))})});
  return info;
}

TMidiCommand::TMidiCommand(const Ref<IInstanceData>& iInstance) : TConfigObject(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

bool DataConditionHolds(TDataCondition iCondition, int iReceived, int iConfigured) {
  switch (iCondition) {
    case dcEquals:
      return iReceived == iConfigured;
    case dcNotEquals:
      return iReceived != iConfigured;
    case dcLess:
      return iReceived < iConfigured;
    case dcLessOrEqual:
      return iReceived <= iConfigured;
    case dcGreaterOrEqual:
      return iReceived >= iConfigured;
    case dcGreater:
      return iReceived > iConfigured;
    case dcAny:
      return true;
  }
  // Reached when the stored condition is none of the listed enumerators; such a command matches
  // nothing.
  return false;
}

bool TMidiCommand::DoMatches(std::uint8_t iStatus, std::uint8_t iData1, std::uint8_t iData2) const {
  // The status is compared as a whole byte, channel included: a command for 0x90, 60, dcGreater 64
  // accepts 0x90 60 100, but neither 0x90 60 64 nor 0x91 60 100. Takes no lock, so the caller must
  // hold one.
  return iStatus == fStatus && iData1 == fData1 && DataConditionHolds(fData2Condition, iData2, fData2);
}

bool TMidiCommand::Matches(std::uint8_t iStatus, std::uint8_t iData1, std::uint8_t iData2) {
  TReadGuard guard(*this);
  return DoMatches(iStatus, iData1, iData2);
}

bool TMidiCommand::ExecuteIfMatches(std::uint8_t iStatus, std::uint8_t iData1, std::uint8_t iData2) {
  if (!GetEnabled()) return false;
  QString command;
  {
    TReadGuard guard(*this);
    if (!DoMatches(iStatus, iData1, iData2)) return false;
    // Copied under the same lock as the test, so a concurrent setter cannot pair the match with
    // another command's text.
    command = fCommand;
  }
  // Works on the copy, so the stored text keeps its placeholder for the next message. The value
  // goes in as decimal: 0x7F becomes "127".
  command.replace(QStringLiteral("$DATA2"), QString::number(iData2));
  // Outside the lock: the text may pause, and its commands may reach this object.
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController())
    controller->ExecuteCommand(command);
  // Reports the match, not the outcome: the result is also true when there is no remote controller
  // to run the text.
  return true;
}

const TInstanceObjectClass& TMidiCommandList::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TMidiCommandList, TConfigObjectList>(
      QStringLiteral("TMidiCommandList"),
      {PersistentXMLNodeNameAttribute(QStringLiteral("MidiCommands")),
       SerializableListGUIDsAttribute(IMidiCommandList::IID, IMidiCommand::IID)});
  return info;
}

Ref<IMidiCommand> TMidiCommandList::GetCommand(int iIndex) {
  return Supports<IMidiCommand>(GetItem(iIndex));
}
