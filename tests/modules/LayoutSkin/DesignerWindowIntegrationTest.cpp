#include "support/TProgramWindowTest.h"
#include "support/TestProcesses.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

const QString kMainWindow = QStringLiteral("^Trevalon [0-9]");
const QString kDesigner = QStringLiteral("^Layout Designer");

// Playlist0 lies at 20,80 with 600 x 380: its move handle is at its centre, 320,270 of the window
// (the designed layout's area starts at the window's top-left corner).
constexpr int kMoveHandleX = 320;
constexpr int kMoveHandleY = 270;
constexpr int kBrowserLeft = 630;
constexpr int kDragX = 60;
constexpr int kDragY = 40;
// "Save layout" in the designer of 250 by 500.
constexpr int kSaveButtonX = 68;
constexpr int kSaveButtonY = 421;

}  // namespace

// The "designer" front end as a user runs it: the real program under a virtual X server, a handle
// dragged with the mouse (xdotool), the layout saved, and the station started again in its layout.
class DesignerWindowIntegration : public TProgramWindowTest {
protected:
  // One playlist with one player on the no-audio output, its window at 0,0 with 1000 x 700, the
  // designer inside it on the right over the browser, and a layout of toolbar, browser, playlist and
  // player.
  QString PrepareStation() {
    const QString root = TempPath("station");
    WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
    WriteTempFile("station/config/Trevalon.ini",
                  ("[General]\r\nPlaylistCount=1\r\n[Playlist0]\r\nPlayerCount=1\r\n[SystemLogFile]\r\nFilename=" +
                   root + "/system.log\r\n").toUtf8());
    WriteTempFile("station/config/gui.ini", "[Playlist0]\r\nSaveConfirmation=off\r\n[Cartwall]\r\nOpenAtStartup=off\r\n");
    WriteTempFile("station/config/position.ini",
                  "[MainWindow]\r\nLeft=0\r\nTop=0\r\nWidth=1000\r\nHeight=700\r\nMaximized=off\r\n"
                  "[LayoutDesigner]\r\nLeft=740\r\nTop=80\r\nWidth=250\r\nHeight=500\r\nMaximized=off\r\n");
    WriteTempFile("station/config/layout.ini",
                  "[Toolbar]\r\nLeft=0\r\nTop=0\r\nWidth=620\r\nHeight=60\r\n"
                  "[Browser]\r\nLeft=630\r\nTop=10\r\nWidth=360\r\nHeight=620\r\n"
                  "[Playlist0]\r\nLeft=20\r\nTop=80\r\nWidth=600\r\nHeight=380\r\nZOrder=5\r\n"
                  "[Player0_0]\r\nLeft=20\r\nTop=480\r\nWidth=600\r\nHeight=150\r\n");
    return root;
  }
  QImage Picture(const QString& iWindow) const {
    const QString file = TempPath(QStringLiteral("window.png"));
    QFile::remove(file);
    return Grab(iWindow, file) ? QImage(file) : QImage();
  }
  // The top-left corner of the playlist's green ASSIST button in the window's picture, left of the
  // browser (whose Add button is green too); a null point while none is painted.
  QPoint AssistButton(const QString& iWindow) const {
    const QImage picture = Picture(iWindow);
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < std::min(picture.width(), kBrowserLeft); ++x) {
        const QColor pixel = picture.pixelColor(x, y);
        if (std::abs(pixel.red() - 0x2E) < 24 && std::abs(pixel.green() - 0xCB) < 24 && std::abs(pixel.blue() - 0x71) < 24)
          return {x, y};
      }
    return {};
  }
  QString OpenWindow(std::unique_ptr<QProcess>& ioProgram, const QString& iPattern) {
    const QString window = WaitForWindow(iPattern);
    EXPECT_FALSE(window.isEmpty()) << "windows shown: " << WindowCaptions().join(" | ").toStdString() << "\n"
                                   << ioProgram->readAllStandardError().toStdString();
    return window;
  }
};

TEST_F(DesignerWindowIntegration, ADraggedPlaylistSavedInTheDesignerIsWhereThePlayoutOpensIt) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const QString root = PrepareStation();
  std::unique_ptr<QProcess> program = StartProgram({"-mode", "designer", "-rootfolder", root});
  const QString window = OpenWindow(program, kMainWindow);
  const QString designer = OpenWindow(program, kDesigner);
  ASSERT_FALSE(window.isEmpty());
  ASSERT_FALSE(designer.isEmpty());
  QPoint before;
  ASSERT_TRUE(WaitUntil([&] { return !(before = AssistButton(window)).isNull(); }));

  // The move handle follows the mouse in steps, as a hand drags it.
  fDisplay.XDoTool({"mousemove", "--window", window, "--sync", QString::number(kMoveHandleX),
                    QString::number(kMoveHandleY), "mousedown", "1"});
  for (int step = 1; step <= 4; ++step)
    fDisplay.XDoTool({"mousemove", "--window", window, "--sync", QString::number(kMoveHandleX + kDragX * step / 4),
                      QString::number(kMoveHandleY + kDragY * step / 4)});
  fDisplay.XDoTool({"mouseup", "1"});
  ASSERT_TRUE(WaitUntil([&] { return AssistButton(window) == before + QPoint(kDragX, kDragY); }))
      << "the playlist is at " << AssistButton(window).x() << "," << AssistButton(window).y();
  if (const QByteArray picture = qgetenv("TREVALON_SCREENSHOT_DESIGNER"); !picture.isEmpty()) {
    EXPECT_TRUE(Grab(window, QString::fromLocal8Bit(picture)));
  }

  fDisplay.XDoTool({"mousemove", "--window", designer, "--sync", QString::number(kSaveButtonX),
                    QString::number(kSaveButtonY), "click", "1"});
  const QString question = OpenWindow(program, "^Confirmation$");
  ASSERT_FALSE(question.isEmpty());
  fDisplay.XDoTool({"windowfocus", "--sync", question});
  fDisplay.XDoTool({"key", "Return"});
  ASSERT_TRUE(WaitUntil([&] { return Windows("^Confirmation$").isEmpty(); }));
  // Saved: the close asks nothing more.
  RequestClose(window);
  ASSERT_TRUE(EndsWithin(*program, kProgramWaitMs));
  EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();

  program = StartProgram({"-rootfolder", root});
  const QString station = OpenWindow(program, kMainWindow);
  ASSERT_FALSE(station.isEmpty());
  EXPECT_TRUE(Windows(kDesigner).isEmpty());
  ASSERT_TRUE(WaitUntil([&] { return AssistButton(station) == before + QPoint(kDragX, kDragY); }))
      << "the playlist is at " << AssistButton(station).x() << "," << AssistButton(station).y();
  RequestClose(station);
  ASSERT_TRUE(EndsWithin(*program, kProgramWaitMs));
  EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
}
