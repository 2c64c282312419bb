/*
 * A small dialog with one masked field, and a loop in CheckPassword that shows a new one for each
 * try until the entry matches or the user cancels.
 */
#include "GUI/TPasswordCheckForm.h"

#include "GUI/DialogButtons.h"

#include "Classes/Base/Translate.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

TPasswordCheckForm::TPasswordCheckForm(QWidget* iOwner) : QDialog(iOwner) {
  setWindowTitle(Translate("Enter Password"));
  setWindowFlag(Qt::Tool);
  resize(366, 70);
  // Qt's parents own the layouts and the field, so the form deletes none of them itself.
  auto* layout = new QVBoxLayout(this);
  auto* fields = new QFormLayout;
  fPassword = new QLineEdit(this);
  fPassword->setObjectName(QStringLiteral("edPassword"));
  fPassword->setEchoMode(QLineEdit::Password);
  fields->addRow(Translate("Password:"), fPassword);
  layout->addLayout(fields);
  AddOKCancelButtons(*this, *layout);
}

QString TPasswordCheckForm::Password() const {
  return fPassword->text();
}

void TPasswordCheckForm::SetPassword(const QString& iPassword) {
  fPassword->setText(iPassword);
}

bool TPasswordCheckForm::CheckPassword(const QString& iPassword) {
  if (iPassword.isEmpty()) return true;
  for (;;) {
    {
      TPasswordCheckForm form;
      if (form.exec() != QDialog::Accepted) return false;
      // The comparison is exact: letter case and surrounding spaces count.
      if (form.Password() == iPassword) return true;
    }
    // The form is already destroyed here, so the warning stands alone and the next try starts with
    // an empty field.
    QMessageBox::warning(nullptr, Translate("Enter Password"), Translate("Invalid password. Try again."));
  }
}
