#pragma once

#include <QString>

class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

// A file name field with its "..." button on one row of iLayout (the group iParent's).
struct TLogFileNameRow {
  QLineEdit* Field;
  QPushButton* Browse;
};
TLogFileNameRow AddLogFileNameRow(QWidget& iParent, QVBoxLayout& iLayout);

// The "..." of a file name field: a file dialog that starts at the name in the field (its folder
// and file) and puts the chosen name into the field only when it is confirmed; cancelled, the
// field keeps what it held. iFilter is a dialog filter ("XML File (*.xml)|*.xml"). A save dialog
// adds iDefaultSuffix to a name typed without one.
void BrowseLogFile(QLineEdit& ioField, const QString& iTitle, const QString& iFilter, bool iSave = false,
                   const QString& iDefaultSuffix = {});
