#pragma once

#include "GUI/Config/TBaseConfigForm.h"

class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

// The window-message client's dialog: on "Messages" the commands by input ("<input>_<value>"),
// with "Delete" for the selected row and "Add" for a new input and value (enabled while both boxes
// hold text; an input already listed is selected instead); on "Settings" the server window's title
// and the three message names.
class TWMClientRemoteConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TWMClientRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                            const Ref<IInstanceData>& iInstance);

  QTabWidget* pcMain;
  // Columns "Message" and "Command".
  QTableWidget* lvMessages;
  QPushButton* btnDelete;
  QLineEdit* edInput;
  QLineEdit* edValue;
  QPushButton* btnAdd;
  QLineEdit* edWindowName;
  QLineEdit* edRegister;
  QLineEdit* edUnregister;
  QLineEdit* edSetOutput;

  void btnAddClick();
  void btnDeleteClick();

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  void UpdateAddButton();
  void AppendRow(const QString& iName, const QString& iCommand);
};
