#include <QCoreApplication>
#include <QString>

#include <cstdio>

namespace {

constexpr const char* kUsage =
    "Usage: trevalon [-rootfolder <folder>] [-mode <mode>] [-instancename <name>]\n"
    "                [-icontext <text>] [-sleep <milliseconds>] [front-end arguments...]\n"
    "\n"
    "  -rootfolder    folder that holds the configuration, logs and data\n"
    "  -mode          front end to run\n"
    "  -instancename  name of this instance, shown in titles and logs\n"
    "  -icontext      text shown on the program's icon\n"
    "  -sleep         wait this many milliseconds before starting\n";

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-help")) ||
      arguments.contains(QStringLiteral("-h"))) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  std::fputs("Trevalon: no front end is available in this build yet.\n", stderr);
  std::fputs(kUsage, stderr);
  return 1;
}
