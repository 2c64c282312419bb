#include "support/TProgramWindowTest.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

// The configuration utility (under a virtual X server) on a station with a SAS console over TCP:
// the page "Remote Control" lists it, and a double click on it opens "SAS Configuration". With
// TREVALON_SCREENSHOT_DIR set, the dialog is photographed there.
class SASConfigUtilityIntegration : public TProgramWindowTest {};

TEST_F(SASConfigUtilityIntegration, TheRemoteListOpensTheSASDialog) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  WriteTempFile("station/config/remote.ini",
                "[Remote0]\r\nType=IPSAS\r\nHost=127.0.0.1\r\nPort=9\r\n"
                "Player_0_0_SourceName=PLAY1\r\n");
  const std::unique_ptr<QProcess> utility =
      StartProgram({"-rootfolder", TempPath("station"), "-mode", "config"});
  const QString window = WaitForWindow(QStringLiteral("Configuration"));
  ASSERT_FALSE(window.isEmpty()) << qPrintable(WindowCaptions().join(", "));
  fDisplay.XDoTool({"windowsize", "--sync", window, "1000", "600"});
  fDisplay.XDoTool({"windowfocus", "--sync", window});
  // The tree finds the page by its first letters.
  fDisplay.XDoTool({"type", "--delay", "30", "Remote Control"});
  // The list's first row, below the page's toolbar.
  fDisplay.XDoTool({"mousemove", "--window", window, "--sync", "400", "57", "click", "--repeat", "2", "1"});
  const QString dialog = WaitForWindow(QStringLiteral("SAS Configuration"));
  ASSERT_FALSE(dialog.isEmpty()) << qPrintable(WindowCaptions().join(", "));
  const QString file = TempPath(QStringLiteral("dialog.png"));
  ASSERT_TRUE(Grab(dialog, file));
  EXPECT_FALSE(QImage(file).isNull());
  if (const QByteArray folder = qgetenv("TREVALON_SCREENSHOT_DIR"); !folder.isEmpty()) {
    EXPECT_TRUE(QFile::copy(file, QDir(QString::fromLocal8Bit(folder)).filePath("sas-configuration.png")));
  }
}
