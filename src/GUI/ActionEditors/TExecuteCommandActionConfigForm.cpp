/*
 * Edits the command text of an action that supports IExecuteCommandAction. The constructor offers
 * the instance's command list in an editable box, DoLoad puts the action's text into it and DoSave
 * writes it back.
 */
#include "GUI/ActionEditors/TExecuteCommandActionConfigForm.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/TabSheets.h"

#include "Actions/IActionKinds.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"

#include <QComboBox>
#include <QFormLayout>
#include <QTabWidget>

const TConfigFormClass& TExecuteCommandActionConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TExecuteCommandActionConfigForm, TBaseActionConfigForm>(
      QStringLiteral("TExecuteCommandActionConfigForm"), {SupportsObjectAttribute<IExecuteCommandAction>()});
  return info;
}

TExecuteCommandActionConfigForm::TExecuteCommandActionConfigForm(QWidget* iOwner, void* iData,
                                                                 const Ref<IInterface>& iObject,
                                                                 const Ref<IInstanceData>& iInstance)
    : TBaseActionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  // Position 0 puts this page before those the base class has already created.
  tsAction = InsertSheet(*pcMain, 0, QStringLiteral("tsAction"), Translate("Action"));
  cbCommand = new QComboBox(tsAction);
  cbCommand->setObjectName(QStringLiteral("cbCommand"));
  cbCommand->setEditable(true);
  // Without a command list the box stays empty, but a command can still be typed.
  if (const Ref<IStrings> commands = iInstance->GetCommandList())
    for (int i = 0; i < commands->GetCount(); ++i) cbCommand->addItem(commands->GetItem(i));
  (new QFormLayout(tsAction))->addRow(Translate("Command:"), cbCommand);
}

// As the box is editable, a command that is not in the list is shown as well.
void TExecuteCommandActionConfigForm::DoLoad() {
  TBaseActionConfigForm::DoLoad();
  if (const Ref<IExecuteCommandAction> action = Supports<IExecuteCommandAction>(Object()))
    cbCommand->setCurrentText(action->GetCommand());
}

// The text is stored as typed, neither trimmed nor compared with the list.
void TExecuteCommandActionConfigForm::DoSave() {
  TBaseActionConfigForm::DoSave();
  if (const Ref<IExecuteCommandAction> action = Supports<IExecuteCommandAction>(Object()))
    action->SetCommand(cbCommand->currentText());
}
