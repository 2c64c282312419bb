#pragma once

#include <QString>

#include <functional>
#include <memory>

class QCoreApplication;
class TModuleRegistry;

// Creates the application object once the front end is known: the widget application for front
// ends with windows, the core application for the others.
using TCreateApplication =
    std::function<std::unique_ptr<QCoreApplication>(int& ioArgc, char** iArgv, bool iNeedsDisplay)>;

// The program's start-up: command line, root and configuration folders, language, choice of the
// front end by mode; then the front end runs until it ends. Returns the process's exit code:
// non-zero when the start-up failed. Messages for the user go to the standard error output.
int RunApplication(int& ioArgc, char** iArgv, const TModuleRegistry& iModules,
                   const TCreateApplication& iCreateApplication);

// The root folder when neither the command line nor the local settings name one: the program's
// folder when it holds a "config" folder, else "Trevalon/<major>.<minor>" in the user's data folder.
QString DefaultRootFolder();
