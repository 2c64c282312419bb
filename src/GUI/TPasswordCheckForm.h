#pragma once

#include <QDialog>

class QLineEdit;

// "Enter Password": asks until the password is entered exactly or the user gives up.
class TPasswordCheckForm : public QDialog {
public:
  explicit TPasswordCheckForm(QWidget* iOwner = nullptr);

  QString Password() const;
  void SetPassword(const QString& iPassword);

  // True at once for an empty password; otherwise asks until the entry equals it (true) or the
  // dialog is cancelled (false); a wrong entry says "Invalid password. Try again.".
  static bool CheckPassword(const QString& iPassword);

private:
  QLineEdit* fPassword;
};
