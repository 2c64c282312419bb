#pragma once

#include <QString>

class QGroupBox;
class QLineEdit;
class QSpinBox;
class QWidget;

// The controls the configuration pages share.

// A number field (an edit joined to an up-down): text that is not a whole number leaves the value
// as it was, and the value is what a page saves.
QSpinBox* NewNumberField(QWidget* iParent, const char* iName, int iMinimum, int iMaximum, int iStep = 1);

// A folder field: the edit and, at its right, a "..." button that opens the folder selection dialog
// titled iTitle at the edit's text and puts the chosen folder into the edit. Returns the row that
// holds both; oEdit is the edit.
QWidget* NewFolderField(QWidget* iParent, const char* iName, const QString& iTitle, QLineEdit*& oEdit);
// A file field: as the folder field, with a file dialog (filter in the "Caption|*.ext|..." form of
// the file dialogs; iMustExist: only an existing file can be chosen).
QWidget* NewFileField(QWidget* iParent, const char* iName, const QString& iTitle, const QString& iFilter,
                      bool iMustExist, QLineEdit*& oEdit);

// A group box titled iCaption holding the one control, which it takes as its child.
QGroupBox* NewControlGroup(const QString& iCaption, QWidget* iControl, QWidget* iParent);

// Shows the folder in the desktop's file manager.
void ExploreFolder(const QString& iFolder);
