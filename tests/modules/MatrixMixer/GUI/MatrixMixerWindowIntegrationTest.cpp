#include "support/TProgramWindowTest.h"
#include "support/TestProcesses.h"
#include "support/TestSoundServers.h"

#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The window's place and size (position.ini, section of its class ID).
constexpr int kMatrixWidth = 640;
constexpr int kMatrixHeight = 480;
// The middle of the cell of the monitor's row (the fourth input: below the toolbar and the 200
// pixels of the output names, rows of 30 pixels) and the sink's column (the fourth output: after the
// input names' 200 pixels, columns of 28).
constexpr int kMonitorRowY = 335;
constexpr int kSinkColumnX = 298;
// The arrow of the station window's About button, in the window 1280 pixels wide.
constexpr int kAboutMenuArrowX = 706;
constexpr int kToolbarArrowY = 27;

QStringList PactlList(const TPulseTestServer& iServer, const QString& iKind) {
  QProcess pactl;
  pactl.start(QStringLiteral("pactl"), {"-s", iServer.Address(), "list", "short", iKind});
  EXPECT_TRUE(pactl.waitForFinished(30000)) << "pactl did not end";
  return QString::fromUtf8(pactl.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

}  // namespace

// The station's "Matrix Mixer" window as a user sees it: the real program under a virtual X server
// with a sound server whose null sink and its monitor are devices of the station.
class MatrixMixerWindowIntegration : public TProgramWindowTest {};

// The About menu shows the window; a click in the monitor's row and the sink's column plays the
// monitor on the sink, and a second click ends it.
TEST_F(MatrixMixerWindowIntegration, AClickInTheGridRoutesTheMonitorToTheSink) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  TPulseTestServer pulse;
  ASSERT_FALSE(pulse.Address().isEmpty()) << pulse.Error().toStdString();
  const QString root = TempPath("station");
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  WriteTempFile("station/config/database.ini", "");
  WriteTempFile(
      "station/config/Trevalon.ini",
      ("[General]\r\nPlaylistCount=1\r\n[Playlist0]\r\nPlayerCount=2\r\n[Options]\r\nStartOnAir=off\r\n"
       "[SystemLogFile]\r\nFilename=" +
       root + "/system.log\r\n")
          .toUtf8());
  WriteTempFile("station/config/gui.ini",
                "[Playlist0]\r\nSaveConfirmation=off\r\n[Cartwall]\r\nOpenAtStartup=off\r\n");
  WriteTempFile(
      "station/config/position.ini",
      QStringLiteral("[MainWindow]\r\nLeft=0\r\nTop=0\r\nWidth=1280\r\nHeight=700\r\nMaximized=off\r\n"
                     "[MatrixMixer]\r\nLeft=0\r\nTop=0\r\nWidth=%1\r\nHeight=%2\r\nMaximized=off\r\n")
          .arg(kMatrixWidth)
          .arg(kMatrixHeight)
          .toUtf8());
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("PULSE_SERVER"), pulse.Address());
  const std::unique_ptr<QProcess> program = StartProgram({"-rootfolder", root}, environment);
  const QString window = WaitForWindow(QStringLiteral("^Trevalon [0-9]"));
  ASSERT_FALSE(window.isEmpty()) << program->readAllStandardError().toStdString();
  fDisplay.XDoTool({"windowfocus", "--sync", window});
  fDisplay.XDoTool({"mousemove", "--window", window, "--sync", QString::number(kAboutMenuArrowX),
                    QString::number(kToolbarArrowY), "click", "1"});
  ASSERT_TRUE(WaitUntil([&] { return ProgramWindows().size() > 1; })) << "no menu";
  // From the menu's end: "About Trevalon...", "Check for Update", then the helper windows, the
  // matrix mixer's last.
  fDisplay.XDoTool({"key", "Up", "Up", "Up", "Return"});
  const QString matrix = WaitForWindow(QStringLiteral("^Matrix Mixer$"));
  ASSERT_FALSE(matrix.isEmpty()) << "windows shown: " << WindowCaptions().join(" | ").toStdString();
  const QString picture = TempPath(QStringLiteral("matrix.png"));
  QImage shown;
  ASSERT_TRUE(WaitUntil([&] { return Grab(matrix, picture) && !(shown = QImage(picture)).isNull(); }));
  EXPECT_EQ(shown.width(), kMatrixWidth);
  EXPECT_EQ(PactlList(pulse, QStringLiteral("source-outputs")), QStringList{});

  // The two clicks land apart in the cell, as two clicks and not as a double click (and each
  // pointer move is a move, which xdotool's --sync waits for).
  for (const int streams : {1, 0}) {
    const int offset = streams == 1 ? -6 : 6;
    fDisplay.XDoTool({"windowfocus", "--sync", matrix});
    fDisplay.XDoTool({"mousemove", "--window", matrix, "--sync", QString::number(kSinkColumnX + offset),
                      QString::number(kMonitorRowY + offset), "click", "1"});
    EXPECT_TRUE(WaitUntil([&] {
      return PactlList(pulse, QStringLiteral("source-outputs")).size() == streams;
    })) << "streams wanted: "
        << streams;
    // The picture in docs/matrixmixer-window.png: the tick, and the row and column under the pointer.
    if (streams == 1) {
      EXPECT_TRUE(Grab(matrix, picture));
    }
  }
  RequestClose(window);
  ASSERT_TRUE(EndsWithin(*program, kProgramWaitMs));
  EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
  EXPECT_FALSE(LogHas(root, QStringLiteral("Invalid record device")));
}
