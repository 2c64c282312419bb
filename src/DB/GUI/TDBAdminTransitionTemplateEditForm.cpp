/*
 * Lets the user edit the name, description and rules of one transition template on two tabs. The
 * constructor hands the template's rule list to an embedded page, which works on it from then on,
 * and copies name and description into plain fields. btnOkClick therefore has only those two
 * fields to write back before it closes the dialog.
 */
#include "DB/GUI/TDBAdminTransitionTemplateEditForm.h"

#include "DB/GUI/TEditDBTransitionRuleListForm.h"
#include "DB/IDBTransitionTemplate.h"

#include "GUI/DialogButtons.h"
#include "GUI/MessageDialogs.h"

#include "Classes/Base/Translate.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TDBAdminTransitionTemplateEditForm::TDBAdminTransitionTemplateEditForm(QWidget* iOwner,
                                                                       const Ref<IInstanceData>& iInstance,
                                                                       const Ref<IDBConnection>& iDatabase,
                                                                       const Ref<IDBTransitionTemplate>& iTemplate,
                                                                       bool iIsNew)
    : TBaseDBForm(iOwner, iInstance, iDatabase),
      pcMain(new QTabWidget(this)),
      tsGeneral(new QWidget(pcMain)),
      tsTransitions(new QWidget(pcMain)),
      edName(new QLineEdit(tsGeneral)),
      memDescription(new QPlainTextEdit(tsGeneral)),
      pnlTransitions(new QWidget(tsTransitions)),
      fTemplate(iTemplate) {
  setObjectName(QStringLiteral("DBAdminTransitionTemplateEditForm"));
  setWindowTitle(Translate("Edit Transision Template"));
  resize(800, 550);
  edName->setObjectName(QStringLiteral("edName"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pcMain, 1);
  pcMain->addTab(tsGeneral, Translate("General"));
  pcMain->addTab(tsTransitions, Translate("Transitions"));
  auto* general = new QVBoxLayout(tsGeneral);
  auto* gbGeneral = new QGroupBox(Translate("General"), tsGeneral);
  auto* form = new QFormLayout(gbGeneral);
  form->addRow(Translate("Name:"), edName);
  form->addRow(Translate("Description:"), memDescription);
  general->addWidget(gbGeneral, 1);
  (new QVBoxLayout(tsTransitions))->addWidget(pnlTransitions, 1);
  auto* buttons = AddOKCancelButtons(*this, *layout, ShowingErrors([this] { btnOkClick(); }));
  btnOk = buttons->button(QDialogButtonBox::Ok);
  btnCancel = buttons->button(QDialogButtonBox::Cancel);

  // The page is created with the panel as its parent and then put into a layout without margins,
  // so it fills the panel and grows with the dialog.
  fTransitionsConfigForm = TEditDBTransitionRuleListForm::Create(pnlTransitions, iInstance, iDatabase);
  auto* rulesLayout = new QVBoxLayout(pnlTransitions);
  rulesLayout->setContentsMargins(0, 0, 0, 0);
  rulesLayout->addWidget(fTransitionsConfigForm);
  fTransitionsConfigForm->SetList(fTemplate->GetRules());
  fTransitionsConfigForm->show();
  edName->setText(fTemplate->GetName());
  memDescription->setPlainText(fTemplate->GetDescription());
  // A new template starts where its name is entered, an existing one at its rules. The flag is
  // needed only here, so it is not kept in a member.
  pcMain->setCurrentWidget(iIsNew ? tsGeneral : tsTransitions);
}

// Deletes the page while fTemplate, the owner of the rule list it shows, is still held. The
// QWidget base destructor would reach the page only after that member is released.
TDBAdminTransitionTemplateEditForm::~TDBAdminTransitionTemplateEditForm() {
  delete fTransitionsConfigForm;
}

// accept() is the last step, so if a setter throws, the dialog stays open with the user's input
// still in its fields.
void TDBAdminTransitionTemplateEditForm::btnOkClick() {
  fTemplate->SetName(edName->text());
  fTemplate->SetDescription(memDescription->toPlainText());
  accept();
}
