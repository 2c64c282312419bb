#include "support/AudioFixtures.h"
#include "support/TestFolders.h"
#include "support/TestProcesses.h"
#include "support/VirtualDisplay.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr qint64 kCartwallWindowWaitMs = 60000;

bool WaitForCartwallState(const std::function<bool()>& iDone) {
  QElapsedTimer timer;
  timer.start();
  while (!iDone()) {
    if (timer.elapsed() > kCartwallWindowWaitMs) return false;
    QThread::msleep(50);
  }
  return true;
}

// A page file of one row: a cart per file, from the left.
QByteArray CartwallWindowPageFile(const QStringList& iFiles) {
  QString carts;
  for (int i = 0; i < iFiles.size(); ++i)
    carts += QStringLiteral(
                 "<CartwallItem Class=\"Audio\" ID=\"{00000000-0000-0000-0000-00000000000%1}\" Left=\"%1\">"
                 "<PlaylistItem Class=\"File\"><Filename>%2</Filename><Title>Cart %3</Title></PlaylistItem>"
                 "</CartwallItem>")
                 .arg(i)
                 .arg(iFiles[i])
                 .arg(i + 1);
  return ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CartwallPage><CartwallItems>" + carts +
          "</CartwallItems></CartwallPage>")
      .toUtf8();
}

}  // namespace

// The station's cartwall window as a user sees it: the real program under a virtual X server, the
// cartwall in a window of its own, its carts fired by a command that reaches only the remote
// controller (the station's start-up action list).
class CartwallWindowIntegration : public TTempFolderTest {
protected:
  QStringList Windows(const QString& iPattern) {
    QProcess tool;
    tool.setProcessEnvironment(fDisplay.Environment());
    tool.start(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", iPattern});
    tool.waitForFinished(60000);
    return QString::fromLatin1(tool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  }
  bool LogHas(const QString& iRoot, const QString& iText) {
    QFile log(iRoot + "/system.log");
    return log.open(QIODevice::ReadOnly) && QString::fromUtf8(log.readAll()).contains(iText);
  }
  bool Grab(const QString& iWindow, const QString& iFile) {
    QProcess grab;
    grab.setProcessEnvironment(fDisplay.Environment());
    grab.start(QStringLiteral(TREVALON_SCREENGRAB), {iWindow, iFile});
    return grab.waitForFinished(60000) && grab.exitCode() == 0;
  }

  TVirtualDisplay fDisplay;
};

TEST_F(CartwallWindowIntegration, TheDefaultPresetsPagesShowAndACommandStartsTheSecondCart) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  QStringList files;
  for (int i = 0; i < 3; ++i) {
    TAudioFixture fixture;
    fixture.Seconds = 60 + i;
    files << AudioFixturePath(fixture);
    ASSERT_FALSE(files.last().isEmpty());
  }
  const QString root = TempPath("station");
  const QString first = WriteTempFile("pages/Jingles.cwp", CartwallWindowPageFile({files[0], files[1]}));
  const QString second = WriteTempFile("pages/Beds.cwp", CartwallWindowPageFile({files[2]}));
  WriteTempFile("station/config/default.cwpx",
                QStringLiteral("<CartwallPages><CartwallPage Filename=\"%1\"/>"
                               "<CartwallPage Filename=\"%2\"/></CartwallPages>")
                    .arg(first, second)
                    .toUtf8());
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  WriteTempFile("station/config/Trevalon.ini",
                ("[General]\r\nPlaylistCount=1\r\n[Playlist0]\r\nPlayerCount=1\r\n"
                 "[Cartwall]\r\nPlayerCountX=4\r\nPlayerCountY=2\r\n"
                 "[SystemLogFile]\r\nFilename=" +
                 root + "/system.log\r\n")
                    .toUtf8());
  WriteTempFile("station/config/gui.ini",
                "[Cartwall]\r\nOwnWindow=on\r\n[Playlist0]\r\nSaveConfirmation=off\r\n");
  WriteTempFile("station/config/position.ini",
                "[Cartwall]\r\nLeft=0\r\nTop=0\r\nWidth=690\r\nHeight=300\r\nMaximized=off\r\n");
  WriteTempFile("station/config/StartupActions.tra",
                R"(<?xml version="1.0" encoding="UTF-8"?><ActionList><Action Class="ExecuteCommand">)"
                R"(<Command>CARTWALL 2 START</Command></Action></ActionList>)");

  QProcess program;
  program.setProcessEnvironment(fDisplay.Environment());
  EndWithTheTest(program);
  program.start(QStringLiteral(TREVALON_PROGRAM), {"-rootfolder", root});
  ASSERT_TRUE(program.waitForStarted(10000));
  QStringList windows;
  ASSERT_TRUE(WaitForCartwallState([&] { return !(windows = Windows("^Cartwall$")).isEmpty(); }))
      << program.readAllStandardError().toStdString();
  ASSERT_TRUE(WaitForCartwallState([&] { return LogHas(root, QStringLiteral("\tStart: ") + files[1]); }))
      << program.readAllStandardError().toStdString();
  EXPECT_FALSE(LogHas(root, QStringLiteral("\tStart: ") + files[0]));
  EXPECT_FALSE(LogHas(root, QStringLiteral("\tStart: ") + files[2]));

  // The picture shows the two tabs and the playing cart; the tab's red dot follows the cart.
  const QString picture = qEnvironmentVariableIsSet("TREVALON_SCREENSHOT")
                              ? qEnvironmentVariable("TREVALON_SCREENSHOT")
                              : TempPath(QStringLiteral("cartwall.png"));
  ASSERT_TRUE(WaitForCartwallState([&] { return Grab(windows.first(), picture); }));
  const QImage shown(picture);
  EXPECT_GE(shown.width(), 400);
  EXPECT_GE(shown.height(), 200);
  program.kill();
  program.waitForFinished(30000);
}
