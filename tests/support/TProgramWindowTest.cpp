#include "support/TProgramWindowTest.h"

#include "support/TestProcesses.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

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
  EXPECT_TRUE(program->waitForStarted(10000)) << program->errorString().toStdString();
  return program;
}

QStringList TProgramWindowTest::Windows(const QString& iPattern) const {
  QProcess tool;
  tool.setProcessEnvironment(fDisplay.Environment());
  tool.start(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", iPattern});
  tool.waitForFinished(kProgramWaitMs);
  return QString::fromLatin1(tool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

QStringList TProgramWindowTest::WindowCaptions() const {
  QProcess tool;
  tool.setProcessEnvironment(fDisplay.Environment());
  tool.start(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", ".*", "getwindowname", "%@"});
  tool.waitForFinished(kProgramWaitMs);
  return QString::fromUtf8(tool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

QString TProgramWindowTest::WaitForWindow(const QString& iPattern) const {
  QStringList windows;
  WaitUntil([&] { return !(windows = Windows(iPattern)).isEmpty(); });
  return windows.value(0);
}

bool TProgramWindowTest::Grab(const QString& iWindow, const QString& iFile) const {
  QProcess grab;
  grab.setProcessEnvironment(fDisplay.Environment());
  grab.start(QStringLiteral(TREVALON_SCREENGRAB), {iWindow, iFile});
  return grab.waitForFinished(kProgramWaitMs) && grab.exitStatus() == QProcess::NormalExit && grab.exitCode() == 0;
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
