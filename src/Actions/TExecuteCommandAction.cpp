/*
 * Registers the action with its single stored text, "Command", and runs it by expanding the text's
 * template codes and passing the result to the remote controller.
 */
#include "Actions/TExecuteCommandAction.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TExecuteCommandAction::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TExecuteCommandAction, TBaseAction>(
      QStringLiteral("TExecuteCommandAction"),
      {ClassIDAttribute(QStringLiteral("ExecuteCommand")), ClassCategoryAttribute(QStringLiteral("Miscellaneous")),
       ClassDescriptionAttribute(QStringLiteral("Execute command")),
       PersistentFieldsAttribute({PersistentString(&TExecuteCommandAction::fCommand, QStringLiteral("Command"))})});
  return info;
}

TExecuteCommandAction::TExecuteCommandAction(const Ref<IInstanceData>& iInstance) : TBaseAction(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

// Shows the command as stored, with its template codes unexpanded.
QString TExecuteCommandAction::GetCaption() {
  return FormatText(QStringLiteral("%s (%s)"), {GetObjectClassDescription(), GetCommand()});
}

// The default playlist is ignored. Expansion happens at each run, so the stored text keeps its
// codes for the next one.
void TExecuteCommandAction::DoExecute(int, int iTimeOffset) {
  Instance()->GetRemoteController()->ExecuteCommand(ExpandTemplate(fCommand, iTimeOffset, false));
}
