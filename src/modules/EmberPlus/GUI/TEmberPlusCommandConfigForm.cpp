/*
 * Builds the editor for a single Ember+ command in code. The constructor creates one tab with two
 * groups, one for the parameter change to react to and one for the command to post, and then links
 * four input widgets to properties of the edited object by name. After that this class does
 * nothing more itself; moving values between widgets and object is left to the inherited form.
 */
#include "modules/EmberPlus/GUI/TEmberPlusCommandConfigForm.h"

#include "modules/EmberPlus/IEmberPlusCommand.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TEnumSet.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

const TConfigFormClass& TEmberPlusCommandConfigForm::FormClassInfo() {
  // The attribute ties the form to objects that support IEmberPlusCommand, which is how a newly
  // learned command finds its editor.
  static const auto info = TConfigFormClass::Declare<TEmberPlusCommandConfigForm, TBaseConfigForm>(
      QStringLiteral("TEmberPlusCommandConfigForm"), {SupportsObjectAttribute<IEmberPlusCommand>()});
  return info;
}

TEmberPlusCommandConfigForm::TEmberPlusCommandConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                                         const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  pcMain = new QTabWidget(pnlMain);
  auto* general = new QWidget(pcMain);
  pcMain->addTab(general, Translate("General"));
  gbParameter = new QGroupBox(Translate("Ember+ Parameter Change"), general);
  edParameter = new QLineEdit(gbParameter);
  edParameter->setObjectName(QStringLiteral("edParameter"));
  cbValueCondition = new QComboBox(gbParameter);
  cbValueCondition->setObjectName(QStringLiteral("cbValueCondition"));
  // The captions come from the enum itself, as does the text in the command list's "?" column, so
  // both show a condition under the same name.
  cbValueCondition->addItems(TEnumSet<TDataCondition>::Captions());
  edValue = new QLineEdit(gbParameter);
  edValue->setObjectName(QStringLiteral("edValue"));
  auto* parameter = new QFormLayout(gbParameter);
  parameter->addRow(Translate("Parameter:"), edParameter);
  parameter->addRow(Translate("Value Condition:"), cbValueCondition);
  parameter->addRow(Translate("Value:"), edValue);
  gbCommand = new QGroupBox(Translate("Command"), general);
  cbCommand = new QComboBox(gbCommand);
  cbCommand->setObjectName(QStringLiteral("cbCommand"));
  // Editable, because the entries are suggestions and a command's text may be one that is not in
  // the list.
  cbCommand->setEditable(true);
  // Without a command list the box stays empty and still accepts typed text.
  if (const Ref<IStrings> commands = Instance()->GetCommandList())
    for (int i = 0; i < commands->GetCount(); ++i) cbCommand->addItem(commands->GetItem(i));
  (new QVBoxLayout(gbCommand))->addWidget(cbCommand);
  auto* page = new QVBoxLayout(general);
  page->addWidget(gbParameter);
  page->addWidget(gbCommand);
  page->addStretch();
  (new QVBoxLayout(pnlMain))->addWidget(pcMain);
  // The strings are property names and must match those of the command object. Linking comes last,
  // when the widgets exist and the boxes have their entries.
  LinkTo(edParameter, QStringLiteral("Parameter"));
  LinkTo(cbValueCondition, QStringLiteral("ValueCondition"));
  LinkTo(edValue, QStringLiteral("Value"));
  LinkTo(cbCommand, QStringLiteral("Command"));
}
