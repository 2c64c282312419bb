#include "Classes/Base/ShellOpen.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>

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
  // A program runs itself, with its parameters split as a command line and no shell between.
  const QFileInfo file(iFile);
  const QString program = file.isAbsolute() || iFile.contains(QLatin1Char('/'))
                              ? (file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString())
                              : QStandardPaths::findExecutable(iFile);
  if (!program.isEmpty()) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(QProcess::splitCommand(iParameters));
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached())
      throw Exception(FormatText(Translate("Cannot start %s: %s"), {iFile, process.errorString()}));
    return;
  }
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
