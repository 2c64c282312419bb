#include "Classes/Base/ShellOpen.h"

#include <QMutex>
#include <QProcess>

namespace {

// The opener forks the associated program and ends; waiting for it bounds how long a caller waits.
constexpr int kShellOpenerWaitMs = 10'000;

QMutex gShellOpenerMutex;
QString gShellOpener = QStringLiteral("xdg-open");

}  // namespace

void SetShellOpener(const QString& iProgram) {
  QMutexLocker lock(&gShellOpenerMutex);
  gShellOpener = iProgram;
}

QString ShellOpener() {
  QMutexLocker lock(&gShellOpenerMutex);
  return gShellOpener;
}

void ShellExecuteWithShow(const QString& iFile, const QString& iParameters, bool) {
  QStringList arguments{iFile};
  arguments += QProcess::splitCommand(iParameters);
  QProcess opener;
  // The opener's complaints must not reach the user as dialogs or console noise.
  opener.setStandardOutputFile(QProcess::nullDevice());
  opener.setStandardErrorFile(QProcess::nullDevice());
  opener.start(ShellOpener(), arguments);
  if (opener.waitForStarted()) opener.waitForFinished(kShellOpenerWaitMs);
}

void ShellOpen(const QString& iFile, const QString& iParameters) {
  ShellExecuteWithShow(iFile, iParameters, false);
}

void ShellOpenHidden(const QString& iFile, const QString& iParameters) {
  ShellExecuteWithShow(iFile, iParameters, true);
}
