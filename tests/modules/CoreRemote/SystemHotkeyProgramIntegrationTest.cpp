#include "support/TProgramWindowTest.h"
#include "support/TReportingTool.h"
#include "support/TestProcesses.h"

#include "modules/CoreRemote/TBaseHotkeyRemote.h"
#include "modules/CoreRemote/TSysHotKey.h"

#include <QProcess>

#include <gtest/gtest.h>

// The station's window with a system-wide hot-key remote, under a virtual X server: keys typed
// while another program's window has the focus reach the station.
class SystemHotkeyProgramIntegration : public TProgramWindowTest {};

// Ctrl+F12 runs "SYSTEMLOG hotkey" from another window; Ctrl+F11, which this test took first as
// another program would, runs nothing and the station logs no error about it.
TEST_F(SystemHotkeyProgramIntegration, AKeyTypedInAnotherWindowRunsItsCommandAndAKeyHeldElsewhereNothing) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const QByteArray savedDisplay = qgetenv("DISPLAY");
  qputenv("DISPLAY", fDisplay.Display().toUtf8());
  TSysHotKey otherProgram;
  otherProgram.AddShortcut(TBaseHotkeyRemote::kCtrl | 0x7A);
  otherProgram.SetActive(true);
  qputenv("DISPLAY", savedDisplay);
  ASSERT_TRUE(otherProgram.GetHotKey(0).Registered);

  const QString root = TempPath("station");
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  WriteTempFile("station/config/database.ini", "");
  WriteTempFile("station/config/Trevalon.ini",
                ("[SystemLogFile]\r\nFilename=" + root + "/system.log\r\n").toUtf8());
  WriteTempFile(
      "station/config/remote.ini",
      QStringLiteral("[Remote0]\r\nType=SystemHotkeys\r\nKey0=%1\r\nAction0=SYSTEMLOG keyheldelsewhere\r\n"
                     "Key1=%2\r\nAction1=SYSTEMLOG hotkey\r\n")
          .arg(TBaseHotkeyRemote::kCtrl | 0x7A)
          .arg(TBaseHotkeyRemote::kCtrl | 0x7B)
          .toUtf8());
  const std::unique_ptr<QProcess> station = StartProgram({"-rootfolder", root});
  const QString window = WaitForWindow(QStringLiteral("^Trevalon [0-9]"));
  ASSERT_FALSE(window.isEmpty()) << station->readAllStandardError().toStdString();

  TReportingTool other(fDisplay, QStringLiteral(TREVALON_DRAGSOURCE), {WriteTempFile("dragged.txt", "")});
  const QString otherWindow = other.Next("ready", kProgramWaitMs);
  ASSERT_FALSE(otherWindow.isEmpty());
  fDisplay.XDoTool({"windowfocus", "--sync", otherWindow});
  // The taken key goes first: the station handles keys in order, so once "hotkey" is logged the
  // taken key had its chance.
  fDisplay.XDoTool({"key", "ctrl+F11"});
  fDisplay.XDoTool({"key", "ctrl+F12"});
  ASSERT_TRUE(WaitUntil([&] { return LogHas(root, "hotkey"); }))
      << station->readAllStandardError().toStdString();
  EXPECT_FALSE(LogHas(root, "keyheldelsewhere"));
  EXPECT_FALSE(LogHas(root, "Error (de-)activating"));

  RequestClose(window);
  EXPECT_TRUE(EndsWithin(*station, kProgramWaitMs));
}
