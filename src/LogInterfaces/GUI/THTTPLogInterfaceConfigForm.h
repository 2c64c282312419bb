#pragma once

#include "LogInterfaces/GUI/TBaseLogInterfaceConfigForm.h"

class QAction;
class QCheckBox;
class QTableWidget;

// The HTTP outputs (GET, POST and multipart POST): base URL, the parameters as a table of names and
// value templates, the login and whether starts and stops are sent; the delay is enabled. Rows are
// added, edited and deleted in the table ("Add" and "Delete" on its keys and its context menu); a
// row whose name is empty is not a parameter and is dropped on save; a name with "=" cannot be
// stored (the list holds name=value lines) and is refused.
class THTTPLogInterfaceConfigForm : public TBaseLogInterfaceConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  THTTPLogInterfaceConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                              const Ref<IInstanceData>& iInstance);

  // A new empty row after the current one, its name cell being edited.
  void acAddParameterExecute();
  // Deletes the selected rows.
  void acDeleteParameterExecute();

  QWidget* tsGeneral;
  QGroupBox* gbBaseURL;
  QLineEdit* edBaseURL;
  QGroupBox* gbParameters;
  QTableWidget* tblParameters;
  QCheckBox* cbUTF8Encoding;
  QGroupBox* gbAuthentication;
  QLineEdit* edUser;
  QLineEdit* edPassword;
  QGroupBox* gbScope;
  QListWidget* clbScope;
  QAction* acAddParameter;
  QAction* acDeleteParameter;

protected:
  void DoLoad() override;
  void DoSave() override;
  void CanSave(bool& ioCanSave) override;
};
