#pragma once

#include <QString>

class QFileDialog;
class QLineEdit;
class QPushButton;
class QWidget;

// The building blocks the action and marker dialogs share.

// An edit with a "..." button beside it, as one row widget of iParent.
QWidget* NewBrowseRow(QWidget* iParent, QLineEdit*& oEdit, QPushButton*& oButton, const QString& iEditName);
// An open dialog for one existing file, starting at the file named in the edit, with the filter
// ("description|mask|…"); on OK the chosen name goes into the edit.
void BrowseForFile(QFileDialog& ioDialog, QLineEdit& ioEdit, const QString& iFilter);
QFileDialog* NewFileDialog(QWidget* iParent, const QString& iName, const QString& iTitle, bool iSave);
