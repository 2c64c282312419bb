#include "TDHDConsolePeer.h"

#include "support/TProgramWindowTest.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// The window's place and size (position.ini, section of its class ID), and the middle of its first
// logic button and of its tabs "Console" and "Logic".
constexpr int kConsoleWidth = 640;
constexpr int kConsoleHeight = 420;
constexpr int kConsoleTabX = 37;
constexpr int kLogicTabX = 95;
constexpr int kLogicTabY = 14;
constexpr int kFirstButtonX = 64;
constexpr int kFirstButtonY = 80;
// The arrow of the station window's About button, in the window 1280 pixels wide.
constexpr int kAboutMenuArrowX = 706;
constexpr int kToolbarArrowY = 27;

bool NearColor(const QColor& iShown, const QColor& iExpected) {
  return iShown.isValid() && std::abs(iShown.red() - iExpected.red()) < 24 &&
         std::abs(iShown.green() - iExpected.green()) < 24 && std::abs(iShown.blue() - iExpected.blue()) < 24;
}

}  // namespace

// The station's "DHD Console" window as a user sees it: the real program under a virtual X server
// with a DHD remote on the test's console peer and a project of three faders.
class DHDConsoleWindowIntegration : public TProgramWindowTest {
protected:
  QImage Picture(const QString& iWindow, const QString& iFile) const {
    QFile::remove(iFile);
    return Grab(iWindow, iFile) ? QImage(iFile) : QImage();
  }
};

// A tally button with logic 12 holds it on while pressed; the console's report of its lamp source
// 34 lights it; three strips show the project's faders.
TEST_F(DHDConsoleWindowIntegration, ATallyButtonHoldsItsLogicAndLightsByTheConsole) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  TDHDConsolePeer peer;
  ASSERT_NE(peer.Port(), 0);
  const QString root = TempPath("station");
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  WriteTempFile("station/config/database.ini", "");
  WriteTempFile("station/config/Trevalon.ini",
                ("[General]\r\nPlaylistCount=1\r\n[Playlist0]\r\nPlayerCount=2\r\n[Options]\r\nStartOnAir=off\r\n"
                 "[SystemLogFile]\r\nFilename=" + root + "/system.log\r\n").toUtf8());
  WriteTempFile("station/config/gui.ini", "[Playlist0]\r\nSaveConfirmation=off\r\n[Cartwall]\r\nOpenAtStartup=off\r\n");
  WriteTempFile("station/config/position.ini",
                QStringLiteral("[MainWindow]\r\nLeft=0\r\nTop=0\r\nWidth=1280\r\nHeight=700\r\nMaximized=off\r\n"
                               "[DHDConsole]\r\nLeft=0\r\nTop=0\r\nWidth=%1\r\nHeight=%2\r\nMaximized=off\r\n")
                    .arg(kConsoleWidth)
                    .arg(kConsoleHeight)
                    .toUtf8());
  WriteTempFile("station/config/remote.ini",
                ("[Remote0]\r\nType=DHD\r\nHostname=127.0.0.1\r\nTCPPort=" + QByteArray::number(peer.Port()) +
                 "\r\nXP5File=" + FixturePath(QStringLiteral("dhd/threefaders.xp5")).toUtf8() +
                 "\r\nConsoleButton0Caption=Studio\r\nConsoleButton0Logic=12\r\nConsoleButton0Mode=Tally\r\n"
                 "ConsoleButton0LamptSource=34\r\n"));

  const std::unique_ptr<QProcess> program = StartProgram({"-rootfolder", root});
  ASSERT_TRUE(peer.Accept());
  const QString window = WaitForWindow(QStringLiteral("^Trevalon [0-9]"));
  ASSERT_FALSE(window.isEmpty()) << program->readAllStandardError().toStdString();
  fDisplay.XDoTool({"windowfocus", "--sync", window});
  fDisplay.XDoTool({"mousemove", "--window", window, "--sync", QString::number(kAboutMenuArrowX),
                    QString::number(kToolbarArrowY), "click", "1"});
  ASSERT_TRUE(WaitUntil([&] { return ProgramWindows().size() > 1; })) << "no menu";
  // From the menu's end: "About Trevalon...", "Check for Update", then the helper windows, the
  // matrix mixer's last and the DHD module's before it.
  fDisplay.XDoTool({"key", "Up", "Up", "Up", "Up", "Return"});
  const QString console = WaitForWindow(QStringLiteral("^DHD Console$"));
  ASSERT_FALSE(console.isEmpty()) << "windows shown: " << WindowCaptions().join(" | ").toStdString();
  const QString picture = TempPath(QStringLiteral("console.png"));
  QImage shown;
  ASSERT_TRUE(WaitUntil([&] { return !(shown = Picture(console, picture)).isNull(); }));
  EXPECT_EQ(shown.width(), kConsoleWidth);

  fDisplay.XDoTool({"windowfocus", "--sync", console});
  fDisplay.XDoTool({"mousemove", "--window", console, "--sync", QString::number(kLogicTabX),
                    QString::number(kLogicTabY), "click", "1"});
  fDisplay.XDoTool({"mousemove", "--window", console, "--sync", QString::number(kFirstButtonX),
                    QString::number(kFirstButtonY), "mousedown", "1"});
  const QByteArray on = DHDTCPBlock(TDHDConsolePeer::Logic(12, true));
  const QByteArray off = DHDTCPBlock(TDHDConsolePeer::Logic(12, false));
  QByteArray received = peer.ReceiveUntil([&](const QByteArray& iData) { return iData.contains(on); });
  ASSERT_TRUE(received.contains(on));
  EXPECT_FALSE(received.contains(off));
  fDisplay.XDoTool({"mouseup", "--window", console, "1"});
  received += peer.ReceiveUntil([&](const QByteArray& iData) { return iData.contains(off); });
  ASSERT_TRUE(received.contains(off));

  // Away from the button, so that its face is not the hovered one.
  fDisplay.XDoTool({"mousemove", "--window", console, "--sync", "600", "400"});
  ASSERT_TRUE(peer.SendPacket(TDHDConsolePeer::Logic(34, true)));
  ASSERT_TRUE(WaitUntil([&] {
    shown = Picture(console, picture);
    return !shown.isNull() && NearColor(shown.pixelColor(kFirstButtonX, kFirstButtonY + 25), QColor(0xE7, 0x4C, 0x3C));
  })) << "the button did not light";

  // The strips follow the console: channels, the first fader on, the third's PFL, the levels.
  const char* const reports[][2] = {{"110D0000", "0000000C"}, {"110D0000", "0001000D"}, {"110D0000", "0002000E"},
                                    {"11020000", "000001"},   {"110E0000", "006901"},   {"11030000", "0000FC18"},
                                    {"11030000", "00010000"}, {"11030000", "0002EC78"}};
  for (const auto& report : reports)
    ASSERT_TRUE(peer.SendPacket({QByteArray(report[0]).toUInt(nullptr, 16), QByteArray::fromHex(report[1])}));
  // The tab is clicked until it shows (a click the window did not take yet is repeated).
  const auto hasLitOn = [&] {
    fDisplay.XDoTool({"windowfocus", "--sync", console});
    fDisplay.XDoTool({"mousemove", "--window", console, "--sync", QString::number(kConsoleTabX),
                      QString::number(kLogicTabY)});
    fDisplay.XDoTool({"click", "--window", console, "1"});
    shown = Picture(console, picture);
    for (int y = kConsoleHeight / 2; !shown.isNull() && y < shown.height(); y += 4)
      for (int x = 0; x < shown.width() / 2; x += 4)
        if (NearColor(shown.pixelColor(x, y), QColor(0xE7, 0x4C, 0x3C))) return true;
    return false;
  };
  ASSERT_TRUE(WaitUntil(hasLitOn)) << "no strip is on";
  if (qEnvironmentVariableIsSet("TREVALON_SCREENSHOT")) {
    EXPECT_TRUE(WaitUntil([&] { return Grab(console, qEnvironmentVariable("TREVALON_SCREENSHOT")); }));
  }
  RequestClose(window);
  program->waitForFinished(kProgramWaitMs);
}
