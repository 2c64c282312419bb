#pragma once

#include <QString>
#include <QStringList>

// Opens a file, folder or URL with the program the desktop associates with it (xdg-open). Returns
// when the desktop has started it; failures (no desktop, no associated program) are ignored.
// iParameters go to the opener after the target. The desktop's openers have no hidden mode, so
// iHidden changes nothing on Linux; it stays for callers that state their wish.
void ShellExecuteWithShow(const QString& iFile, const QString& iParameters, bool iHidden);
void ShellOpen(const QString& iFile, const QString& iParameters = {});
void ShellOpenHidden(const QString& iFile, const QString& iParameters = {});

// The program that opens documents; tests point it at a stand-in.
void SetShellOpener(const QString& iProgram);
QString ShellOpener();
