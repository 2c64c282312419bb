/*
 * Creates digit-only fields and converts between their text and a number, with one caller-chosen
 * number shown as empty.
 */
#include "modules/DHD/GUI/DHDNumberEdits.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QString>

QLineEdit* NewNumberEdit(QWidget* iParent, const QString& iName) {
  auto* edit = new QLineEdit(iParent);
  edit->setObjectName(iName);
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
  return edit;
}

// Digits too large for an int, such as 99999999999, pass the validator but fail here and give
// iEmpty.
int NumberOfEdit(const QLineEdit& iEdit, int iEmpty) {
  bool ok = false;
  const int value = iEdit.text().trimmed().toInt(&ok);
  return ok ? value : iEmpty;
}

void SetNumberEdit(QLineEdit& oEdit, int iValue, int iEmpty) {
  oEdit.setText(iValue == iEmpty ? QString() : QString::number(iValue));
}
