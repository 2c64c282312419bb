#pragma once

#include "DB/IDBTemplate.h"

#include "GUI/TBaseInstanceForm.h"

#include "Classes/Instance/IDBConnection.h"

class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TEditDBTemplateForm;

// "Edit Hour Template": name, description, post-processing script and options on "General", the
// positions on "Items" (the page edits the caller's template directly). OK writes the General
// values into the template ("You must enter a name." keeps the dialog open); the caller stores it.
// Below manager level the dialog is a viewer: OK and the General fields are disabled. Main thread.
class TDBAdminTemplateEditForm : public TBaseInstanceForm {
public:
  TDBAdminTemplateEditForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase,
                           const Ref<IDBTemplate>& iTemplate, bool iIsNew);
  ~TDBAdminTemplateEditForm() override;

  TEditDBTemplateForm* EditForm() const { return fEditForm; }
  void btnOkClick();
  void btnSelectPostprocessingScriptClick();

  QTabWidget* const pcMain;
  QWidget* const tsGeneral;
  QWidget* const tsItems;
  QLineEdit* const edName;
  QPlainTextEdit* const memDescription;
  QLineEdit* const edPostprocessingScript;
  QPushButton* const btnSelectPostprocessingScript;
  QListWidget* const clbOptions;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;

private:
  const Ref<IDBConnection> fDatabase;
  const Ref<IDBTemplate> fTemplate;
  const bool fIsNew;
  TEditDBTemplateForm* fEditForm = nullptr;
};
