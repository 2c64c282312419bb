#pragma once

class QLineEdit;
class QString;
class QWidget;

// The DHD forms' number fields: edits that take digits only, where an empty field stands for a
// value of its own (0 for logics and faders, -1 for an audio source).
QLineEdit* NewNumberEdit(QWidget* iParent, const QString& iName);
// The number, or iEmpty when the text is empty or not a number.
int NumberOfEdit(const QLineEdit& iEdit, int iEmpty = 0);
// Shows the number, or nothing for iEmpty.
void SetNumberEdit(QLineEdit& oEdit, int iValue, int iEmpty = 0);
