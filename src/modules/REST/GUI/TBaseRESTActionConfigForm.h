#pragma once

#include "GUI/Config/TBaseActionConfigForm.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The settings every REST action has, on page "General": the server (host, port, HTTPS, path) and
// the authentication, a user with password or a token. "Sign In..." exchanges a login at the
// server's "/auth/token" for a token; the password is then cleared, as the token replaces it. The
// path is stored with one leading "/" and no trailing one.
class TBaseRESTActionConfigForm : public TBaseActionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TBaseRESTActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                            const Ref<IInstanceData>& iInstance);

  // The server's token URL from the fields: "http[s]://host:port<path>/auth/token".
  QString TokenURL() const;
  void btnSignInClick();

  QWidget* tsGeneral;
  QGroupBox* gbServer;
  QLineEdit* edHost;
  QSpinBox* edPort;
  QCheckBox* cbUseSSL;
  QLineEdit* edPath;
  QGroupBox* gbAuthentication;
  QLineEdit* edUser;
  QLineEdit* edPassword;
  QLineEdit* edToken;
  QPushButton* btnSignIn;

protected:
  TBaseRESTActionConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                            const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance);

  void DoSave() override;
};
