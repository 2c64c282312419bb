#pragma once

#include "DB/GUI/Config/TBaseDatabaseConfigForm.h"

class QComboBox;
class QGroupBox;
class QLineEdit;

// The settings of every SQL database reached with a driver, host, database, user and password:
// page "Database Connection". The protocols offered are the driver IDs of the SQL access layer.
class TBaseConfigurableSQLDatabaseConfigForm : public TBaseDatabaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TBaseConfigurableSQLDatabaseConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                         const Ref<IInstanceData>& iInstance);

  QWidget* tsConnection;
  QGroupBox* gbConnection;
  QComboBox* cbProtocol;
  QLineEdit* edHost;
  QLineEdit* edDatabase;
  QLineEdit* edUser;
  QLineEdit* edPassword;

protected:
  // The protocol is chosen from the list; a stored one the access layer lacks shows as none.
  void DoLoad() override;
  void DoSave() override;
};
