#include "support/AudioFixtures.h"
#include "support/TProgramWindowTest.h"

#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

namespace {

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
class CartwallWindowIntegration : public TProgramWindowTest {};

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

  const std::unique_ptr<QProcess> program = StartProgram({"-rootfolder", root});
  QStringList windows;
  ASSERT_TRUE(WaitUntil([&] { return !(windows = Windows("^Cartwall$")).isEmpty(); }))
      << program->readAllStandardError().toStdString();
  ASSERT_TRUE(WaitUntil([&] { return LogHas(root, QStringLiteral("\tStart: ") + files[1]); }))
      << program->readAllStandardError().toStdString();
  EXPECT_FALSE(LogHas(root, QStringLiteral("\tStart: ") + files[0]));
  EXPECT_FALSE(LogHas(root, QStringLiteral("\tStart: ") + files[2]));

  // The picture shows the two tabs and the playing cart; the tab's red dot follows the cart.
  const QString picture = qEnvironmentVariableIsSet("TREVALON_SCREENSHOT")
                              ? qEnvironmentVariable("TREVALON_SCREENSHOT")
                              : TempPath(QStringLiteral("cartwall.png"));
  ASSERT_TRUE(WaitUntil([&] { return Grab(windows.first(), picture); }));
  const QImage shown(picture);
  EXPECT_GE(shown.width(), 400);
  EXPECT_GE(shown.height(), 200);
  program->kill();
  program->waitForFinished(kProgramWaitMs);
}
