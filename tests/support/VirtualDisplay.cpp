#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

TVirtualDisplay::TVirtualDisplay() {
  fServer.setProgram(QStringLiteral("Xvfb"));
  fServer.setArguments({"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
  fServer.start();
  if (!fServer.waitForStarted(10000)) return;
  // Xvfb writes the number of the display it took once it accepts clients.
  while (!fServer.canReadLine() && fServer.waitForReadyRead(10000)) {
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

QString TVirtualDisplay::XDoTool(const QStringList& iArguments) const {
  QProcess tool;
  tool.setProcessEnvironment(Environment());
  tool.start(QStringLiteral("xdotool"), iArguments);
  EXPECT_TRUE(tool.waitForFinished(60000)) << iArguments.join(' ').toStdString();
  EXPECT_EQ(tool.exitCode(), 0) << iArguments.join(' ').toStdString() << ": "
                                << tool.readAllStandardError().toStdString();
  return QString::fromLatin1(tool.readAllStandardOutput()).trimmed();
}
