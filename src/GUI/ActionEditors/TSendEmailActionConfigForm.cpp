/*
 * Edits the recipient, subject and text of an e-mail action on a sheet of its own. The constructor
 * builds the sheet inside the base form's tab control, DoLoad copies the three strings from the
 * action into the fields, and DoSave copies them back. Each calls the base form's version first,
 * and does nothing more if the object does not support ISendEmailAction.
 */
#include "GUI/ActionEditors/TSendEmailActionConfigForm.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/TabSheets.h"

#include "Actions/IActionKinds.h"
#include "Classes/Base/Translate.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

const TConfigFormClass& TSendEmailActionConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TSendEmailActionConfigForm, TBaseActionConfigForm>(
      QStringLiteral("TSendEmailActionConfigForm"), {SupportsObjectAttribute<ISendEmailAction>()});
  return info;
}

TSendEmailActionConfigForm::TSendEmailActionConfigForm(QWidget* iOwner, void* iData,
                                                       const Ref<IInterface>& iObject,
                                                       const Ref<IInstanceData>& iInstance)
    : TBaseActionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  // Position 0 puts the sheet in front of those the base constructor has made, which must have
  // created pcMain by then.
  tsEmail = InsertSheet(*pcMain, 0, QStringLiteral("tsEmail"), Translate("E-Mail"));
  edRecipient = new QLineEdit(tsEmail);
  edRecipient->setObjectName(QStringLiteral("edRecipient"));
  edSubject = new QLineEdit(tsEmail);
  edSubject->setObjectName(QStringLiteral("edSubject"));
  mmBody = new QPlainTextEdit(tsEmail);
  mmBody->setObjectName(QStringLiteral("mmBody"));
  auto* layout = new QFormLayout(tsEmail);
  layout->addRow(Translate("Recipient:"), edRecipient);
  layout->addRow(Translate("Subject:"), edSubject);
  layout->addRow(Translate("Text:"), mmBody);
}

void TSendEmailActionConfigForm::DoLoad() {
  TBaseActionConfigForm::DoLoad();
  const Ref<ISendEmailAction> action = Supports<ISendEmailAction>(Object());
  if (!action) return;
  edRecipient->setText(action->GetRecipient());
  edSubject->setText(action->GetSubject());
  // Set as plain text, so markup in the body is shown literally and DoSave gets the same
  // characters back.
  mmBody->setPlainText(action->GetBody());
}

void TSendEmailActionConfigForm::DoSave() {
  TBaseActionConfigForm::DoSave();
  const Ref<ISendEmailAction> action = Supports<ISendEmailAction>(Object());
  if (!action) return;
  // The strings are handed over as typed; an empty recipient is stored as empty.
  action->SetRecipient(edRecipient->text());
  action->SetSubject(edSubject->text());
  action->SetBody(mmBody->toPlainText());
}
