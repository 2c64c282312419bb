#include "support/AudioFixtures.h"
#include "support/TProgramWindowTest.h"
#include "support/TReportingTool.h"

#include <QFile>
#include <QImage>
#include <QPoint>
#include <QRect>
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

// Files dragged from another program (a file manager) onto the second page: a free cell takes them
// as a new cart, which plays them when clicked; a playing cart refuses them while the pointer is over
// it, and the drop there changes nothing.
TEST_F(CartwallWindowIntegration, AFileDraggedFromAnotherProgramLoadsIntoTheCellUnderThePointer) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  TAudioFixture fixture;
  fixture.Seconds = 60;
  const QString bed = AudioFixturePath(fixture);
  fixture.Seconds = 3;
  const QString source = AudioFixturePath(fixture);
  ASSERT_FALSE(bed.isEmpty());
  ASSERT_FALSE(source.isEmpty());
  const QString dropped = TempPath("dropped.wav");
  ASSERT_TRUE(QFile::copy(source, dropped));
  const QString root = TempPath("station");
  const QString first = WriteTempFile("pages/Jingles.cwp", CartwallWindowPageFile({source}));
  const QString second = WriteTempFile("pages/Beds.cwp", CartwallWindowPageFile({bed}));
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
  // The second page shows, its first cart playing.
  WriteTempFile("station/config/StartupActions.tra",
                R"(<?xml version="1.0" encoding="UTF-8"?><ActionList>)"
                R"(<Action Class="ExecuteCommand"><Command>CARTWALL NEXT PAGE</Command></Action>)"
                R"(<Action Class="ExecuteCommand"><Command>CARTWALL 1 START</Command></Action></ActionList>)");

  const std::unique_ptr<QProcess> program = StartProgram({"-rootfolder", root});
  QString cartwall;
  ASSERT_TRUE(WaitUntil([&] {
    const QStringList windows = Windows("^Cartwall$");
    if (!windows.isEmpty()) cartwall = windows.first();
    return !cartwall.isEmpty();
  })) << program->readAllStandardError().toStdString();
  ASSERT_TRUE(WaitUntil([&] { return LogHas(root, QStringLiteral("\tStart: ") + bed); }))
      << program->readAllStandardError().toStdString();
  // The playing cart is the red of cell 1 in the window's left half (the toolbar's ON, of the same red,
  // is in the right half; the page's tab has a red dot): the rows with a long run of red. The cells of
  // its row follow it a cart's width apart.
  QRect playing;
  ASSERT_TRUE(WaitUntil([&] {
    const QString file = TempPath(QStringLiteral("cartwall.png"));
    if (!Grab(cartwall, file)) return false;
    const QImage picture(file);
    playing = {};
    for (int y = 0; y < picture.height(); ++y) {
      QRect row;
      for (int x = 0; x < picture.width() / 2; ++x)
        if (picture.pixelColor(x, y) == QColor(231, 76, 60)) row |= QRect(x, y, 1, 1);
      if (row.width() > 50) playing |= row;
    }
    return playing.width() > 50 && playing.height() > 40;
  }));
  const auto cell = [&](int iNumber) { return playing.center() + QPoint((iNumber - 1) * (playing.width() + 2), 0); };

  TReportingTool files(fDisplay, QStringLiteral(TREVALON_DRAGSOURCE), {dropped});
  const QString window = files.Next("ready", kProgramWaitMs);
  ASSERT_FALSE(window.isEmpty());
  const auto moveTo = [&](QPoint iAt) {
    // Two steps: the first motion over a window enters it, the second is a position there.
    for (const QPoint at : {iAt + QPoint(4, 4), iAt})
      fDisplay.XDoTool({"mousemove", "--window", cartwall, "--sync", QString::number(at.x()), QString::number(at.y())});
  };
  const auto pressInSource = [&] {
    fDisplay.XDoTool({"mousemove", "--window", window, "--sync", "80", "40"});
    fDisplay.XDoTool({"mousedown", "1"});
  };

  // Over a free cell the drag is welcome; over the playing cart not, and letting go there drops nothing.
  pressInSource();
  moveTo(cell(2));
  ASSERT_EQ(files.Next("action", kProgramWaitMs), "copy");
  moveTo(cell(1));
  ASSERT_EQ(files.Next("action", kProgramWaitMs), "none");
  fDisplay.XDoTool({"mouseup", "1"});
  ASSERT_EQ(files.Next("dragged", kProgramWaitMs), "none");

  // Onto cell 3: a new cart there, which plays the file when clicked (a click while it still loads
  // is said in the log and tried again).
  pressInSource();
  moveTo(cell(3));
  ASSERT_EQ(files.Next("action", kProgramWaitMs), "copy");
  fDisplay.XDoTool({"mouseup", "1"});
  ASSERT_EQ(files.Next("dragged", kProgramWaitMs), "copy");
  const QString started = QStringLiteral("\tStart: ") + dropped;
  const QString stillLoading = QStringLiteral("not started: it is still loading");
  const auto count = [&](const QString& iText) {
    QFile log(root + "/system.log");
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()).count(iText) : 0;
  };
  while (!LogHas(root, started)) {
    const qsizetype refused = count(stillLoading);
    ASSERT_LT(refused, 5);
    fDisplay.XDoTool({"mousemove", "--window", cartwall, "--sync", QString::number(cell(3).x()),
                      QString::number(cell(3).y()), "click", "1"});
    ASSERT_TRUE(WaitUntil([&] { return LogHas(root, started) || count(stillLoading) > refused; }))
        << program->readAllStandardError().toStdString();
  }
  // The playing cart kept its file and plays on.
  EXPECT_FALSE(LogHas(root, QStringLiteral("\tStop: ") + bed));
  program->kill();
  program->waitForFinished(kProgramWaitMs);
}
