/*
 * Starts the program: it answers a request for help at once, and otherwise fills the module
 * registry and hands it to RunApplication together with a function that creates the Qt application
 * object. That function is called back with the decision whether the run needs a display, so the
 * kind of application object is settled only then. The exit code is the one RunApplication
 * returns.
 */
#include "TrevalonModules.h"
#include "Classes/Instance/CommandLine.h"
#include "Classes/Instance/RunApplication.h"
#include "Classes/Instance/TModuleRegistry.h"
#include "Classes/Base/MemoryAllocator.h"
#include "GUI/TGuiApplication.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace {

constexpr const char* kUsage =
    "Usage: trevalon [-rootfolder <folder>] [-mode <mode>] [-instancename <name>]\n"
    "                [-icontext <text>] [-sleep <seconds>] [front-end arguments...]\n"
    "       trevalon -h | -help | --help\n"
    "\n"
    "  -rootfolder    folder that holds the configuration, logs and data\n"
    "  -mode          front end to run (playout, db, dbserver, dbimporter, designer, config, tag,\n"
    "                 vt, nexusimporter); without it the playout front end runs. \"selftest\" runs\n"
    "                 the playout without a window and carries out the command text given after\n"
    "                 the options (see docs/USER-GUIDE.md, \"Text commands\")\n"
    "  -instancename  name of this instance, shown in titles and logs\n"
    "  -icontext      text shown on the program's icon\n"
    "  -sleep         wait this many seconds before starting\n"
    "\n"
    "Front-end arguments:\n"
    "  -headless      with \"-mode dbserver\" or \"-mode dbimporter\": run without a window and\n"
    "                 without a display (for services); the log goes to the system log and the\n"
    "                 standard error output, and SIGTERM or SIGINT ends the run\n";

}  // namespace

#if defined(TREVALON_ADDRESS_SANITIZER)
// The sanitizer build checks at exit that the program freed what it allocated. The D-Bus library
// that Qt's windowed front ends load keeps one buffer for the process's life; the program cannot
// free it, so it does not count.
extern "C" const char* __lsan_default_suppressions() {
  // The leak checker finds this function by its fixed C name. The pattern ignores only leaks whose
  // call stack passes through the D-Bus library, so those of the program itself are still
  // reported.
  return "leak:libdbus-1.so\n";
}
#endif

int main(int argc, char* argv[]) {
  // Comes first, ahead of the allocations that copying the arguments and registering the modules
  // make.
  TuneMemoryAllocator();
  QStringList arguments;
  // Copied by hand because no QCoreApplication exists yet to supply the arguments. The list
  // includes the program name at index 0.
  for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  // Answered before any module is registered or application object created, so help also works
  // without a display.
  if (WantsHelp(arguments)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // The registry must be filled before RunApplication receives it.
  RegisterTrevalonModules(ModuleRegistry());
  return RunApplication(
      argc, argv, ModuleRegistry(),
      [](int& ioArgc, char** iArgv, bool iNeedsDisplay) -> std::unique_ptr<QCoreApplication> {
        // The argument count is passed on by reference because Qt keeps that reference for the
        // life of the application object and may change the count; a copy local to this function
        // would be gone too early.
        if (iNeedsDisplay) return TGuiApplication::CreateOnDisplay(ioArgc, iArgv);
        // A plain QCoreApplication needs no window system, which lets a headless run start as a
        // service.
        return std::make_unique<QCoreApplication>(ioArgc, iArgv);
      });
}
