#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// "...": a folder dialog titled iTitle ("Select directory" when empty) that starts at the edit's
// folder or, while that does not exist, at its nearest existing parent, and puts the chosen folder
// into the edit. It creates no folder, also not on Cancel: whoever writes into the folder makes it.
// Main thread.
void BrowseForFolder(QWidget* iParent, QLineEdit& ioEdit, const QString& iTitle = {});
