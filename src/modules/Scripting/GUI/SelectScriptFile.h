#pragma once

#include <QString>

class QWidget;

// "Select File" among existing script files (the script file filter), starting at iFilename; the
// chosen file, empty when cancelled. Main thread.
QString SelectScriptFile(QWidget* iParent, const QString& iFilename);
