#include "support/TProgramWindowTest.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

// The configuration utility (under a virtual X server) on a station with two monitored streams:
// the page "Stream Monitor" lists them without state, and nothing plays, so no row is painted in a
// state's colour. With TREVALON_SCREENSHOT_DIR set, the page is photographed there.
class StreamMonitorConfigUtilityIntegration : public TProgramWindowTest {};

TEST_F(StreamMonitorConfigUtilityIntegration, ThePageListsTheStreamsSwitchedOff) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  WriteTempFile("station/config/Trevalon.ini", "[General]\nInstanceName=Studio\n");
  WriteTempFile("station/config/StreamMonitor.ini",
                "[Stream0]\r\nType=Stream\r\nURL=http://127.0.0.1:9/main\r\nDescription=Main studio\r\n"
                "[Stream1]\r\nType=Stream\r\nURL=http://127.0.0.1:9/backup\r\nPriority=2\r\n");
  const std::unique_ptr<QProcess> utility =
      StartProgram({"-rootfolder", TempPath("station"), "-mode", "config"});
  const QString window = WaitForWindow(QStringLiteral("Configuration"));
  ASSERT_FALSE(window.isEmpty()) << qPrintable(WindowCaptions().join(", "));
  // Within the virtual screen, so that the picture shows every column.
  fDisplay.XDoTool({"windowsize", "--sync", window, "1000", "600"});
  fDisplay.XDoTool({"windowfocus", "--sync", window});
  // The tree finds the page by its first letters.
  fDisplay.XDoTool({"type", "--delay", "30", "Stream Monitor"});
  const QString file = TempPath(QStringLiteral("page.png"));
  ASSERT_TRUE(Grab(window, file));
  const QImage picture(file);
  ASSERT_FALSE(picture.isNull());
  for (const QColor& state : {QColor(46, 204, 113), QColor(231, 76, 60)})
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) ASSERT_NE(picture.pixelColor(x, y), state) << x << "," << y;
  if (const QByteArray folder = qgetenv("TREVALON_SCREENSHOT_DIR"); !folder.isEmpty()) {
    EXPECT_TRUE(QFile::copy(file, QDir(QString::fromLocal8Bit(folder)).filePath("streammonitor-page.png")));
  }
}
