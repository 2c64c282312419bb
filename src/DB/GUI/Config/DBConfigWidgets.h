#pragma once

class QLabel;
class QPushButton;
class QString;
class QWidget;

// The small pieces the connection dialogs build their pages from.

// An explanatory text that wraps to the page's width.
QLabel* NewConfigNote(const QString& iText, QWidget* iParent);
// A button with the object name tests and remotes find it by.
QPushButton* NewConfigButton(const QString& iText, const char* iName, QWidget* iParent);
