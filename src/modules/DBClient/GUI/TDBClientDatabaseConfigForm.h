#pragma once

#include "DB/GUI/Config/TBaseDBConfigForm.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TDBClientDatabase;

// The dialog of a connection through a database server: the server (host, port, HTTPS, path) and
// the login, a token of the server's user store that "Sign in..." fetches. "Test login" and the
// storage names ask a back end on the typed settings, so a wrong token fails with the server's
// answer. The path is stored with one leading "/" and no trailing one.
class TDBClientDatabaseConfigForm : public TBaseDBConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TDBClientDatabaseConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                              const Ref<IInstanceData>& iInstance);

  // "http[s]://host:port<path>" and iEnd, from the fields.
  QString ServerURL(const QString& iEnd) const;
  // "Sign in...": a token for a login at the server; Cancel keeps the token there is.
  void btnSignInClick();

  QGroupBox* gbServer;
  QLineEdit* edHost;
  QSpinBox* edPort;
  QCheckBox* cbUseSSL;
  QLineEdit* edPath;
  QGroupBox* gbLogin;
  QLineEdit* edToken;
  QPushButton* btnTokenTestLogin;
  QPushButton* btnSignIn;

protected:
  Ref<IDBBackend> CreateBackend(bool iSetupLogin) override;
  void DoLoad() override;
  void DoSave() override;

private:
  TDBClientDatabase& Client() const;
};
