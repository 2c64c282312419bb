#include "support/VirtualDisplay.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The bound of every wait on the server and its tools: a safety net for a loaded machine.
constexpr int kWaitMs = 60000;

}  // namespace

QString TToolRun::Describe(const QStringList& iArguments) const {
  const QString outcome = !Finished ? QStringLiteral("did not end within %1 ms").arg(Milliseconds)
                          : ExitCode < 0
                              ? QStringLiteral("crashed after %1 ms").arg(Milliseconds)
                              : QStringLiteral("exit code %1 after %2 ms").arg(ExitCode).arg(Milliseconds);
  return iArguments.join(' ') + ": " + outcome + (Errors.isEmpty() ? QString() : ": " + Errors.trimmed());
}

TVirtualDisplay::TVirtualDisplay() {
  fServer.setProgram(QStringLiteral("Xvfb"));
  // An X server resets when its last client leaves, here after every xdotool call made while no
  // program is connected, and a reset drops the clients it has accepted but not yet set up: a program
  // starting at that moment loses its display and ends before it shows a window.
  fServer.setArguments({"-displayfd", "1", "-noreset", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
  // On a loaded machine Xvfb may take many seconds to start: the wait ends with its answer or its end.
  const QDeadlineTimer deadline(kWaitMs);
  fServer.start();
  if (!fServer.waitForStarted(int(deadline.remainingTime()))) return;
  // Xvfb writes the number of the display it took once it accepts clients.
  while (!fServer.canReadLine() && fServer.waitForReadyRead(int(deadline.remainingTime()))) {
  }
  const QString number = QString::fromLatin1(fServer.readLine()).trimmed();
  if (!number.isEmpty()) fDisplay = QLatin1Char(':') + number;
}

TVirtualDisplay::~TVirtualDisplay() {
  fServer.terminate();
  fServer.waitForFinished(5000);
}

QProcessEnvironment TVirtualDisplay::Environment() const {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), fDisplay);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
  return environment;
}

TToolRun TVirtualDisplay::RunTool(const QString& iTool, const QStringList& iArguments, int iWaitMs) const {
  TToolRun run;
  QElapsedTimer timer;
  timer.start();
  QProcess tool;
  tool.setProcessEnvironment(Environment());
  tool.start(iTool, iArguments);
  run.Finished = tool.waitForFinished(iWaitMs);
  if (!run.Finished) {
    tool.kill();
    tool.waitForFinished();
  }
  run.Milliseconds = timer.elapsed();
  run.ExitCode = run.Finished && tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
  run.Output = QString::fromUtf8(tool.readAllStandardOutput());
  run.Errors = QString::fromUtf8(tool.readAllStandardError());
  return run;
}

QString TVirtualDisplay::XDoTool(const QStringList& iArguments) const {
  const TToolRun run = RunTool(QStringLiteral("xdotool"), iArguments, kWaitMs);
  EXPECT_TRUE(run.Succeeded()) << run.Describe(iArguments).toStdString();
  return run.Output.trimmed();
}

QPoint TVirtualDisplay::FromBottomRight(const QString& iWindow, int iLeft, int iUp) const {
  // "--shell" prints WINDOW=, X=, Y=, SCREEN=, WIDTH= and HEIGHT= lines.
  int width = 0, height = 0;
  for (const QString& line : XDoTool({"getwindowgeometry", "--shell", iWindow}).split('\n')) {
    if (line.startsWith(QLatin1String("WIDTH="))) width = line.mid(6).toInt();
    if (line.startsWith(QLatin1String("HEIGHT="))) height = line.mid(7).toInt();
  }
  EXPECT_GT(width, iLeft) << "no geometry of window " << iWindow.toStdString();
  return {width - iLeft, height - iUp};
}

std::optional<QStringList> TVirtualDisplay::SearchWindows(
    const QStringList& iArguments, int iWaitMs, const std::function<void(const QString&)>& iOnProblem) const {
  const QDeadlineTimer deadline(iWaitMs);
  for (;;) {
    const TToolRun run =
        RunTool(QStringLiteral("xdotool"), iArguments, int(std::max<qint64>(deadline.remainingTime(), 1000)));
    // A search that finds nothing ends with 1 and says nothing. One that meets a window destroyed
    // while it walks the tree (BadWindow, a dialog closing) ends with 1 too, but with the X error and
    // nothing on the other windows: an empty answer that does not mean "no such window".
    if (run.ExitCode == 0 || (run.ExitCode == 1 && run.Errors.isEmpty())) {
      return run.Output.split('\n', Qt::SkipEmptyParts);
    }
    iOnProblem(run.Describe(iArguments));
    if (deadline.hasExpired()) return std::nullopt;
    QThread::msleep(50);
  }
}

QString TVirtualDisplay::WaitForWindow(const QString& iPattern) const {
  const QStringList arguments{"search", "--onlyvisible", "--name", iPattern};
  const QDeadlineTimer deadline(kWaitMs);
  QString lastProblem;
  for (;;) {
    const std::optional<QStringList> windows =
        SearchWindows(arguments, int(std::max<qint64>(deadline.remainingTime(), 1000)),
                      [&](const QString& iProblem) { lastProblem = iProblem; });
    if (windows && !windows->isEmpty()) return windows->first();
    if (deadline.hasExpired()) {
      ADD_FAILURE() << "no window matching " << iPattern.toStdString() << " on " << fDisplay.toStdString()
                    << (lastProblem.isEmpty() ? std::string()
                                              : ", xdotool's last error: " + lastProblem.toStdString());
      return {};
    }
    QThread::msleep(50);
  }
}

QString TVirtualDisplay::WindowTree() const {
  const QStringList arguments{"-root", "-tree"};
  const TToolRun run = RunTool(QStringLiteral("xwininfo"), arguments, kWaitMs);
  return run.Succeeded() ? run.Output : run.Describe(QStringList{"xwininfo"} + arguments);
}
