/*
 * Edits the address and item title of a URL action, and serves as the base of more specific
 * dialogs. The constructor creates the general sheet and leaves its form layout in fGeneralLayout,
 * where a derived form such as the stream dialog appends its own rows. Load and save run the base
 * form's part, then copy both strings if the object supports IURLAction.
 */
#include "GUI/ActionEditors/TURLActionConfigForm.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/TabSheets.h"

#include "Actions/IActionKinds.h"
#include "Classes/Base/Translate.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QTabWidget>

const TConfigFormClass& TURLActionConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TURLActionConfigForm, TBaseActionConfigForm>(
      QStringLiteral("TURLActionConfigForm"), {SupportsObjectAttribute<IURLAction>()});
  return info;
}

// For the plain dialog: passes this form's own class record on to the constructor below.
TURLActionConfigForm::TURLActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                           const Ref<IInstanceData>& iInstance)
    : TURLActionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {}

// For derived forms, which hand in their own class record. When it returns, tsGeneral and
// fGeneralLayout are ready for further rows.
TURLActionConfigForm::TURLActionConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                                           const Ref<IInterface>& iObject,
                                           const Ref<IInstanceData>& iInstance)
    : TBaseActionConfigForm(iClass, iOwner, iData, iObject, iInstance) {
  tsGeneral = InsertSheet(*pcMain, 0, QStringLiteral("tsGeneral"), Translate("General"));
  edURL = new QLineEdit(tsGeneral);
  edURL->setObjectName(QStringLiteral("edURL"));
  edItemTitle = new QLineEdit(tsGeneral);
  edItemTitle->setObjectName(QStringLiteral("edItemTitle"));
  fGeneralLayout = new QFormLayout(tsGeneral);
  fGeneralLayout->addRow(Translate("URL:"), edURL);
  fGeneralLayout->addRow(Translate("Title:"), edItemTitle);
}

void TURLActionConfigForm::DoLoad() {
  TBaseActionConfigForm::DoLoad();
  if (const Ref<IURLAction> action = Supports<IURLAction>(Object())) {
    edURL->setText(action->GetURL());
    edItemTitle->setText(action->GetItemTitle());
  }
}

void TURLActionConfigForm::DoSave() {
  TBaseActionConfigForm::DoSave();
  if (const Ref<IURLAction> action = Supports<IURLAction>(Object())) {
    action->SetURL(edURL->text());
    action->SetItemTitle(edItemTitle->text());
  }
}
