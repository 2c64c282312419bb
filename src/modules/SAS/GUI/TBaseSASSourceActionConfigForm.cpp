/*
 * Edits the source name of an action in a combo box that takes free text as well as the sources
 * the current remote reports. DoLoad puts in the stored name and then the list, and a change of
 * remote renews the list alone. Each change of the text runs UpdateOk, so the OK button follows
 * the field however it was changed.
 */
#include "modules/SAS/GUI/TBaseSASSourceActionConfigForm.h"

#include "modules/SAS/ISASActions.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/Translate.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>

const TConfigFormClass& TBaseSASSourceActionConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TBaseSASSourceActionConfigForm, TBaseSASActionConfigForm>(
          QStringLiteral("TBaseSASSourceActionConfigForm"), {SupportsObjectAttribute<ISASSourceAction>()});
  return info;
}

TBaseSASSourceActionConfigForm::TBaseSASSourceActionConfigForm(QWidget* iOwner, void* iData,
                                                               const Ref<IInterface>& iObject,
                                                               const Ref<IInstanceData>& iInstance)
    : TBaseSASSourceActionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {}

// Derived dialogs come in here with their own iClass; the public constructor passes this class's
// own.
TBaseSASSourceActionConfigForm::TBaseSASSourceActionConfigForm(const TConfigFormClass& iClass,
                                                               QWidget* iOwner, void* iData,
                                                               const Ref<IInterface>& iObject,
                                                               const Ref<IInstanceData>& iInstance)
    : TBaseSASActionConfigForm(iClass, iOwner, iData, iObject, iInstance) {
  cbSourceName = new QComboBox(tsParameters);
  cbSourceName->setObjectName(QStringLiteral("cbSourceName"));
  cbSourceName->setEditable(true);
  // Without this, pressing Enter would add the typed text to the list, as if the remote had
  // reported it.
  cbSourceName->setInsertPolicy(QComboBox::NoInsert);
  ParameterRows()->addRow(Translate("Source name:"), cbSourceName);
  QObject::connect(cbSourceName, &QComboBox::editTextChanged, this, [this] { UpdateOk(); });
}

void TBaseSASSourceActionConfigForm::DoLoad() {
  TBaseSASActionConfigForm::DoLoad();
  if (const Ref<ISASSourceAction> action = Supports<ISASSourceAction>(Object()))
    cbSourceName->setEditText(action->GetSourceName());
  // Runs after the stored name is set, because it keeps whatever text the field holds at that
  // moment.
  FillSources();
  // Needed for an empty name: the text then never changes, no signal comes, and OK would keep its
  // former state.
  UpdateOk();
}

void TBaseSASSourceActionConfigForm::DoSave() {
  TBaseSASActionConfigForm::DoSave();
  if (const Ref<ISASSourceAction> action = Supports<ISASSourceAction>(Object()))
    action->SetSourceName(cbSourceName->currentText());
}

void TBaseSASSourceActionConfigForm::CurrentRemoteChanged() {
  FillSources();
}

// Clearing the box also wipes its text, and the first items added to an empty box select the first
// of them. With "Mic" typed and the sources "CD" and "Line", the field would end up on "CD";
// putting the saved text back last restores "Mic", even if the remote doesn't list it. With no
// current remote the list stays empty and the text still survives.
void TBaseSASSourceActionConfigForm::FillSources() {
  const QString text = cbSourceName->currentText();
  cbSourceName->clear();
  if (fCurrentRemote) cbSourceName->addItems(fCurrentRemote->GetAllSources());
  cbSourceName->setEditText(text);
}

void TBaseSASSourceActionConfigForm::UpdateOk() {
  btnOk->setEnabled(!cbSourceName->currentText().isEmpty());
}
