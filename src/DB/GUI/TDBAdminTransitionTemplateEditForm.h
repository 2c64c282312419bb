#pragma once

#include "DB/GUI/TBaseDBForm.h"

class IDBTransitionTemplate;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TEditDBTransitionRuleListForm;

// "Edit Transision Template" (the caption as stations know it): name and description, and the rules edited in the template's own
// list (the caller discards the template on Cancel). The caller stores the template. Main thread.
class TDBAdminTransitionTemplateEditForm : public TBaseDBForm {
public:
  TDBAdminTransitionTemplateEditForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                     const Ref<IDBConnection>& iDatabase, const Ref<IDBTransitionTemplate>& iTemplate,
                                     bool iIsNew);
  ~TDBAdminTransitionTemplateEditForm() override;

  TEditDBTransitionRuleListForm* TransitionsPage() const { return fTransitionsConfigForm; }
  void btnOkClick();

  QTabWidget* const pcMain;
  QWidget* const tsGeneral;
  QWidget* const tsTransitions;
  QLineEdit* const edName;
  QPlainTextEdit* const memDescription;
  QWidget* const pnlTransitions;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;

private:
  const Ref<IDBTransitionTemplate> fTemplate;
  TEditDBTransitionRuleListForm* fTransitionsConfigForm = nullptr;
};
