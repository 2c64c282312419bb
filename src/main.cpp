#include "TrevalonModules.h"
#include "Classes/Instance/RunApplication.h"
#include "Classes/Instance/TModuleRegistry.h"
#include "GUI/TGuiApplication.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kUsage =
    "Usage: trevalon [-rootfolder <folder>] [-mode <mode>] [-instancename <name>]\n"
    "                [-icontext <text>] [-sleep <seconds>] [front-end arguments...]\n"
    "\n"
    "  -rootfolder    folder that holds the configuration, logs and data\n"
    "  -mode          front end to run (playout, db, dbserver, dbimporter, designer, config, tag,\n"
    "                 vt, nexusimporter); without it the playout front end runs\n"
    "  -instancename  name of this instance, shown in titles and logs\n"
    "  -icontext      text shown on the program's icon\n"
    "  -sleep         wait this many seconds before starting\n";

bool WantsHelp(int iArgc, char** iArgv) {
  for (int i = 1; i < iArgc; ++i)
    if (std::strcmp(iArgv[i], "--help") == 0 || std::strcmp(iArgv[i], "-help") == 0 ||
        std::strcmp(iArgv[i], "-h") == 0)
      return true;
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (WantsHelp(argc, argv)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  RegisterTrevalonModules(ModuleRegistry());
  return RunApplication(
      argc, argv, ModuleRegistry(),
      [](int& ioArgc, char** iArgv, bool iNeedsDisplay) -> std::unique_ptr<QCoreApplication> {
        if (iNeedsDisplay) return std::make_unique<TGuiApplication>(ioArgc, iArgv);
        return std::make_unique<QCoreApplication>(ioArgc, iArgv);
      });
}
