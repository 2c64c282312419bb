#pragma once

#include <QString>

// Shows the file in the desktop's file manager, selected, through the file manager's D-Bus
// interface (org.freedesktop.FileManager1.ShowItems); without that service, or when it fails, opens
// the file's folder with the desktop's opener (ShellOpen). Returns at once. Main thread.
void ShowInFileManager(const QString& iFilename);
