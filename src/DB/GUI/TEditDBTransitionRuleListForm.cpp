/*
 * Builds the page that lists transition rules for editing. FormCreate asks the factory for the
 * classes that can be added, creates the rule view and publishes the connection and the view's
 * folder list to the rule dialogs. Adding, removing and configuring are left to the base class.
 */
#include "DB/GUI/TEditDBTransitionRuleListForm.h"

#include "DB/GUI/TDBTransitionRuleListTreeView.h"
#include "DB/IDBTransitionTemplate.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Instance/IFactory.h"

const TConfigPageFormClass& TEditDBTransitionRuleListForm::FormClassInfo() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const auto info = TConfigPageFormClass::Declare<TEditDBTransitionRuleListForm, TBaseListConfigPageForm>(
      QStringLiteral("TEditDBTransitionRuleListForm"), {});
  return info;
}

TEditDBTransitionRuleListForm* TEditDBTransitionRuleListForm::Create(QWidget* iOwner,
                                                                     const Ref<IInstanceData>& iInstance,
                                                                     const Ref<IDBConnection>& iDatabase) {
  return Created(new TEditDBTransitionRuleListForm(iOwner, iInstance, iDatabase));
}

TEditDBTransitionRuleListForm::TEditDBTransitionRuleListForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                                             const Ref<IDBConnection>& iDatabase)
    : TBaseListConfigPageForm(FormClassInfo(), iOwner, true, iInstance), fDatabase(iDatabase) {
  setObjectName(QStringLiteral("EditDBTransitionRuleListForm"));
}

TDBTransitionRuleListTreeView* TEditDBTransitionRuleListForm::RuleView() const {
  return static_cast<TDBTransitionRuleListTreeView*>(fTreeView);
}

void TEditDBTransitionRuleListForm::FormCreate() {
  fAddClasses = Instance()->GetFactory()->GetClasses(IDBTransitionRule::IID);
  auto* view = new TDBTransitionRuleListTreeView(this, Instance(), fDatabase);
  fTreeView = view;
  fEditData.Database = fDatabase;
  fEditData.Folders = view->Folders();
  // Passes the address of fEditData, not a copy, so the page must outlive the dialogs that use it.
  SetConfigData(&fEditData);
  TBaseListConfigPageForm::FormCreate();
}
