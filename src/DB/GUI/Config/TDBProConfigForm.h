#pragma once

#include "DB/GUI/Config/TBaseLocalDBConfigForm.h"

class QCheckBox;

// The dialog of a library on an SQL server: host and database, a setup login with the rights to
// change the schema (kept per database on this computer, in the preferences section "DBSetup"
// and the database ID, never in the connection; a database without ID keeps none), the initial
// setup, and the security roles of the user levels with their table grants. The dialect pages
// (PostgreSQL, SQL Server, MySQL) name the server kind.
class TDBProConfigForm : public TBaseLocalDBConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  // Opens a connection of the server kind: host, database, user, password, extra options.
  using TConnect = Ref<ISQLConnection> (*)(const QString& iHost, const QString& iDatabase, const QString& iUser,
                                          const QString& iPassword, const QString& iExtraOptions);

  QGroupBox* gbServerParameters;
  QLineEdit* edHostname;
  QLineEdit* edDatabase;
  QWidget* tsSetup;
  QPushButton* btnSetup;
  QLineEdit* edSetupUser;
  QLineEdit* edSetupPassword;
  QPushButton* btnTestSetupLogin;
  QCheckBox* cbSaveSetupPassword;
  QCheckBox* cbSetupLoginIsDefaultLogin;
  QWidget* tsSecurity;
  QPushButton* btnCreateRoles;
  QPushButton* btnRolePermissions;

  // "Test login" of the setup login: "Setup login OK.".
  void btnTestSetupLoginClick();
  // "Create/Upgrade Security Roles": a line per role, created or already there.
  void btnCreateRolesClick();
  // "Set/Update Role Permissions": the grants of every role.
  void btnRolePermissionsClick();
  // "Upgrade", followed by the reminder to update the role permissions.
  void btnUpgradeUpgradeClick() override;

protected:
  TDBProConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                   const Ref<IInstanceData>& iInstance, const QString& iDBType, TConnect iConnect);

  Ref<ISQLConnection> OpenSQLConnection(bool iSetupLogin) override;
  void DoLoad() override;
  void DoSave() override;
  // The common question, then, while the ID is still empty, the question once more, answered
  // with Yes by reading the ID directly from the database.
  void CanSave(bool& ioCanSave) override;

private:
  QString SetupSection() const;
  void UpdateSetupLoginControls();
  void ReadDatabaseIDDirectly();

  const TConnect fConnect;
};
