/*
 * Extends the shared REST action page with a box for the command to send. The base constructor has
 * to build the page first, as the new group is placed relative to its authentication group;
 * loading fills the drop-down before the stored settings are applied.
 */
#include "modules/REST/GUI/TRESTExecuteCommandActionConfigForm.h"

#include "modules/REST/IRESTAction.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QVBoxLayout>

const TConfigFormClass& TRESTExecuteCommandActionConfigForm::FormClassInfo() {
  // Asks for the narrower IRESTExecuteCommandAction, where the base form accepts an IRESTAction.
  static const auto info =
      TConfigFormClass::Declare<TRESTExecuteCommandActionConfigForm, TBaseRESTActionConfigForm>(
          QStringLiteral("TRESTExecuteCommandActionConfigForm"), {SupportsObjectAttribute<IRESTExecuteCommandAction>()});
  return info;
}

TRESTExecuteCommandActionConfigForm::TRESTExecuteCommandActionConfigForm(QWidget* iOwner, void* iData,
                                                                         const Ref<IInterface>& iObject,
                                                                         const Ref<IInstanceData>& iInstance)
    : TBaseRESTActionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  gbCommand = new QGroupBox(Translate("Command"), tsGeneral);
  cbCommand = new QComboBox(gbCommand);
  cbCommand->setObjectName(QStringLiteral("cbCommand"));
  cbCommand->setEditable(true);
  // Otherwise Enter would add the typed text to the drop-down.
  cbCommand->setInsertPolicy(QComboBox::NoInsert);
  (new QVBoxLayout(gbCommand))->addWidget(cbCommand);
  // The cast relies on the base constructor having given tsGeneral a QVBoxLayout.
  auto* page = static_cast<QVBoxLayout*>(tsGeneral->layout());
  // Appending instead would put the group below the stretch that ends the page.
  page->insertWidget(page->indexOf(gbAuthentication) + 1, gbCommand);
  LinkTo(cbCommand, QStringLiteral("Command"));
}

// Clearing first keeps a repeated load from doubling the entries; without a command list the box
// is empty but still takes text.
void TRESTExecuteCommandActionConfigForm::DoLoad() {
  cbCommand->clear();
  if (const Ref<IStrings> commands = Instance()->GetCommandList())
    for (int i = 0; i < commands->GetCount(); ++i) cbCommand->addItem(commands->GetItem(i));
  // The linked text after the list, so that the stored command is what shows.
  TBaseRESTActionConfigForm::DoLoad();
}
