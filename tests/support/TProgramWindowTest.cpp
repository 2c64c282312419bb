#include "support/TProgramWindowTest.h"

#include "support/TestProcesses.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

bool TProgramWindowTest::WaitUntil(const std::function<bool()>& iDone) {
  QElapsedTimer timer;
  timer.start();
  while (!iDone()) {
    if (timer.elapsed() > kProgramWaitMs) return false;
    QThread::msleep(50);
  }
  return true;
}

std::unique_ptr<QProcess> TProgramWindowTest::StartProgram(const QStringList& iArguments,
                                                           const QProcessEnvironment& iVariables) const {
  auto program = std::make_unique<QProcess>();
  QProcessEnvironment environment = fDisplay.Environment();
  environment.insert(iVariables);
  program->setProcessEnvironment(environment);
  EndWithTheTest(*program);
  program->start(QStringLiteral(TREVALON_PROGRAM), iArguments);
  fPrograms.emplace_back(program.get());
  EXPECT_TRUE(program->waitForStarted(10000)) << program->errorString().toStdString();
  return program;
}

QStringList TProgramWindowTest::Search(const QStringList& iArguments) const {
  const std::optional<QStringList> windows = fDisplay.SearchWindows(
      iArguments, kProgramWaitMs, [this](const QString& iProblem) { NoteToolProblem(iProblem); });
  if (!windows) {
    ADD_FAILURE() << "xdotool could not search the windows on " << fDisplay.Display().toStdString() << ":\n"
                  << fToolProblems.join('\n').toStdString();
  }
  return windows.value_or(QStringList());
}

void TProgramWindowTest::NoteToolProblem(const QString& iProblem) const {
  constexpr qsizetype kKept = 5;
  if (fToolProblems.size() == kKept) fToolProblems.removeFirst();
  fToolProblems.append(iProblem);
}

QStringList TProgramWindowTest::Windows(const QString& iPattern) const {
  return Search({"search", "--onlyvisible", "--name", iPattern});
}

QStringList TProgramWindowTest::ProgramWindows() const {
  return Search({"search", "--onlyvisible", "--class", "trevalon"});
}

QStringList TProgramWindowTest::WindowCaptions() const {
  return Search({"search", "--onlyvisible", "--name", ".*", "getwindowname", "%@"});
}

QString TProgramWindowTest::WaitForWindow(const QString& iPattern) const {
  fToolProblems.clear();
  QStringList windows;
  if (!WaitUntil([&] { return !(windows = Windows(iPattern)).isEmpty(); })) {
    ADD_FAILURE() << "no window matching " << iPattern.toStdString() << " on "
                  << fDisplay.Display().toStdString() << "\n"
                  << Seen();
  }
  return windows.value(0);
}

QString TProgramWindowTest::WaitForNewProgramWindow(const QStringList& iBefore) const {
  fToolProblems.clear();
  QString added;
  const auto found = [&] {
    for (const QString& window : ProgramWindows())
      if (!iBefore.contains(window)) added = window;
    return !added.isEmpty();
  };
  if (!WaitUntil(found)) {
    ADD_FAILURE() << "no new window of the program on " << fDisplay.Display().toStdString() << "\n" << Seen();
  }
  return added;
}

void TProgramWindowTest::Focus(const QString& iWindow) const {
  fDisplay.XDoTool({"windowfocus", "--sync", iWindow});
}

void TProgramWindowTest::TypeInto(const QString& iWindow, const QString& iText) const {
  Focus(iWindow);
  fDisplay.XDoTool({"type", "--delay", "20", iText});
}

std::string TProgramWindowTest::Seen() const {
  QStringList seen{"xdotool's errors: " +
                   (fToolProblems.isEmpty() ? QStringLiteral("none") : fToolProblems.join('\n'))};
  for (const QPointer<QProcess>& program : fPrograms) {
    if (!program) continue;
    // Without an event loop QProcess learns of the program's end, and reads its output, only when waited for.
    const bool ended = program->state() == QProcess::NotRunning || program->waitForFinished(0);
    const QString state = !ended ? QStringLiteral("running")
                          : program->exitStatus() == QProcess::CrashExit
                              ? QStringLiteral("crashed")
                              : QStringLiteral("ended with exit code %1").arg(program->exitCode());
    seen.append("program " + program->arguments().join(' ') + ": " + state +
                ", its errors: " + QString::fromUtf8(program->readAllStandardError()).trimmed());
  }
  seen.append("windows: " + fDisplay.WindowTree().trimmed());
  // The whole screen (window 0), kept with the failed test's files.
  const QString picture = TempPath(QStringLiteral("screen-at-failure.png"));
  if (Grab(QStringLiteral("0"), picture)) seen.append("the screen: " + picture);
  return seen.join('\n').toStdString();
}

bool TProgramWindowTest::Grab(const QString& iWindow, const QString& iFile) const {
  QProcess grab;
  grab.setProcessEnvironment(fDisplay.Environment());
  grab.start(QStringLiteral(TREVALON_SCREENGRAB), {iWindow, iFile});
  return grab.waitForFinished(kProgramWaitMs) && grab.exitStatus() == QProcess::NormalExit &&
         grab.exitCode() == 0;
}

void TProgramWindowTest::RequestClose(const QString& iWindow) const {
  QProcess close;
  close.setProcessEnvironment(fDisplay.Environment());
  close.start(QStringLiteral(TREVALON_WINDOWCLOSE), {iWindow});
  ASSERT_TRUE(close.waitForFinished(kProgramWaitMs / 2));
  ASSERT_EQ(close.exitCode(), 0) << close.readAllStandardError().toStdString();
}

bool TProgramWindowTest::LogHas(const QString& iRoot, const QString& iText) {
  QFile log(iRoot + "/system.log");
  return log.open(QIODevice::ReadOnly) && QString::fromUtf8(log.readAll()).contains(iText);
}
