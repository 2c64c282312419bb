#pragma once

#include "Classes/Base/Ref.h"

#include <QDialog>

class IInstanceData;
class QLineEdit;

// "Sign In": login and password for a server's token end point.
class TSignInForm : public QDialog {
public:
  explicit TSignInForm(QWidget* iOwner = nullptr);

  QString User() const;
  void SetUser(const QString& iUser);
  QString Password() const;
  void SetPassword(const QString& iPassword);

private:
  QLineEdit* fUser;
  QLineEdit* fPassword;
};

// Asks for login and password and exchanges them at the token URL (a password grant: the form
// fields "grant_type", "username" and "password", UTF-8, 10 s read time-out) for the answer's
// "access_token" (empty when the answer has none). False with the token unchanged when the user
// cancels; errors of the request and of the answer's JSON reach the caller.
bool RequestAccessToken(const Ref<IInstanceData>& iInstance, const QString& iTokenURL, QString& oToken);
