#pragma once

#include <QString>
#include <QStringList>

// Starts a program (an executable file, or a name found on the PATH) with iParameters split as a
// command line, without a shell, and returns once it runs; "Cannot start %s: %s" when it cannot.
// Anything else (a document, folder or URL) opens with the program the desktop associates with it
// (xdg-open), iParameters after the target; returns when the desktop has started it, and failures
// (no desktop, no associated program) are ignored. The desktop's openers have no hidden mode, so
// iHidden changes nothing on Linux; it stays for callers that state their wish.
void ShellExecuteWithShow(const QString& iFile, const QString& iParameters, bool iHidden);
void ShellOpen(const QString& iFile, const QString& iParameters = {});
void ShellOpenHidden(const QString& iFile, const QString& iParameters = {});

// The program that opens documents; tests point it at a stand-in.
void SetShellOpener(const QString& iProgram);
QString ShellOpener();
