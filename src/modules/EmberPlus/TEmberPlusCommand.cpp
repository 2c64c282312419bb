/*
 * Decides whether a changed parameter triggers a configured command and runs that command's text.
 * The remote hands each change to ExecuteIfMatches, which tests it and copies the text under the
 * read lock, then fills in the value and executes with the lock released. Matches offers the same
 * test without running anything. The list class stores such commands and hands them out by their
 * typed interface.
 */
#include "modules/EmberPlus/TEmberPlusCommand.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/ValueText.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TEmberPlusCommand::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TEmberPlusCommand, TConfigObject>(
      QStringLiteral("TEmberPlusCommand"),
      {ClassIDAttribute(QStringLiteral("EmberPlusCommand")),
       ClassDescriptionAttribute(QStringLiteral("Ember+ Command")),
       PersistentXMLNodeNameAttribute(QStringLiteral("Command")),
       PersistentFieldsAttribute(
           {PersistentString(&TEmberPlusCommand::fParameter, QStringLiteral("Parameter")),
            PersistentEnum(&TEmberPlusCommand::fValueCondition, QStringLiteral("ValueCondition"),
                           QStringLiteral("Equals")),
            PersistentString(&TEmberPlusCommand::fValue, QStringLiteral("Value")),
            PersistentString(&TEmberPlusCommand::fCommand, QStringLiteral("Command"))})});
  return info;
}

TEmberPlusCommand::TEmberPlusCommand(const Ref<IInstanceData>& iInstance) : TConfigObject(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

// Reads the fields without locking, so both callers hold the read lock around it.
bool TEmberPlusCommand::DoMatches(const QString& iParameter, const QString& iValue) const {
  if (iParameter != fParameter) return false;
  // Single precision, as the values are compared on the console's scale.
  const auto received = float(StrToFloatDefInvariant(iValue, 0.0));
  // Both numbers are worked out before the switch, but only the four ordering conditions use them;
  // a text that is no number counts as 0, so "abc" is less than "1".
  const auto configured = float(StrToFloatDefInvariant(fValue, 0.0));
  switch (fValueCondition) {
    // Equality compares the texts, not the numbers: "1.0" against "1" fails dcEquals and passes
    // dcNotEquals, although dcLessOrEqual and dcGreaterOrEqual both hold for the pair.
    case dcEquals:
      return iValue == fValue;
    case dcNotEquals:
      return iValue != fValue;
    case dcLess:
      return received < configured;
    case dcLessOrEqual:
      return received <= configured;
    case dcGreaterOrEqual:
      return received >= configured;
    case dcGreater:
      return received > configured;
    case dcAny:
      return true;
  }
  // Reached only by a condition outside the listed enumerators, which then matches nothing.
  return false;
}

bool TEmberPlusCommand::Matches(const QString& iParameter, const QString& iValue) {
  TReadGuard guard(*this);
  return DoMatches(iParameter, iValue);
}

void TEmberPlusCommand::ExecuteIfMatches(const QString& iParameter, const QString& iValue) {
  if (!GetEnabled()) return;
  QString command;
  {
    TReadGuard guard(*this);
    if (!DoMatches(iParameter, iValue)) return;
    // The copy lets the text be used after the guard ends, even if a setter changes fCommand
    // meanwhile.
    command = fCommand;
  }
  // Replaces every occurrence: "Go $VALUE" with the value "7" becomes "Go 7". The value goes in as
  // received, without quoting.
  command.replace(QStringLiteral("$VALUE"), iValue);
  // Outside the lock: the text may pause, and its commands may reach this object.
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController())
    controller->ExecuteCommand(command);
}

const TInstanceObjectClass& TEmberPlusCommandList::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TEmberPlusCommandList, TConfigObjectList>(
      QStringLiteral("TEmberPlusCommandList"),
      {PersistentXMLNodeNameAttribute(QStringLiteral("EmberPlusCommands")),
       SerializableListGUIDsAttribute(IEmberPlusCommandList::IID, IEmberPlusCommand::IID)});
  return info;
}

Ref<IEmberPlusCommand> TEmberPlusCommandList::GetCommand(int iIndex) {
  // The result can be null, and the loop in TEmberPlusConsumerRemote::ParameterChanged tests for
  // that before using it.
  return Supports<IEmberPlusCommand>(GetItem(iIndex));
}
