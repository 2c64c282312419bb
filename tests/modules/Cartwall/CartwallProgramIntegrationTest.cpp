#include "support/AudioFixtures.h"
#include "support/TestFolders.h"
#include "support/TestProcesses.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// A page file of one row: a cart per file, from the left.
QByteArray PageFile(const QStringList& iFiles) {
  QString carts;
  for (int i = 0; i < iFiles.size(); ++i)
    carts += QStringLiteral(
                 "<CartwallItem Class=\"Audio\" ID=\"{00000000-0000-0000-0000-00000000000%1}\" Left=\"%1\">"
                 "<PlaylistItem Class=\"File\"><Filename>%2</Filename></PlaylistItem></CartwallItem>")
                 .arg(i)
                 .arg(iFiles[i]);
  return ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CartwallPage><CartwallItems>" + carts +
          "</CartwallItems></CartwallPage>")
      .toUtf8();
}

}  // namespace

class CartwallProgramIntegration : public TTempFolderTest {};

// Headless, the playout opens the pages of the default preset, and a command fires a cart of the
// first page on the no-audio device; its start is logged, nothing else plays.
TEST_F(CartwallProgramIntegration, ACommandPlaysACartOfTheDefaultPreset) {
  QStringList files;
  for (const double seconds : {0.3, 0.4, 0.5}) {
    TAudioFixture fixture;
    fixture.Seconds = seconds;
    files << AudioFixturePath(fixture);
    ASSERT_FALSE(files.last().isEmpty());
  }
  const QString first = WriteTempFile("pages/first.cwp", PageFile({files[0], files[1]}));
  const QString second = WriteTempFile("pages/second.cwp", PageFile({files[2]}));
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  WriteTempFile("station/config/default.cwpx", QStringLiteral("<CartwallPages><CartwallPage Filename=\"%1\"/>"
                                                              "<CartwallPage Filename=\"%2\"/></CartwallPages>")
                                                   .arg(first, second)
                                                   .toUtf8());

  // The cart plays on the wall clock: the program runs until the cart has stopped again and is then
  // ended, so a loaded machine has all the time it needs.
  QProcess program;
  program.setProcessChannelMode(QProcess::MergedChannels);
  EndWithTheTest(program);
  program.start(QStringLiteral(TREVALON_PROGRAM),
                {"-rootfolder", TempPath("station"), "-mode", "selftest", "CARTWALL 2 START;SLEEP 600000"});
  const QString log =
      ReadOutputUntil(program, [&](const QString& iLog) { return iLog.contains(QStringLiteral("\tStop: ") + files[1]); });
  program.kill();
  program.waitForFinished(60000);
  EXPECT_EQ(log.count(QRegularExpression(QStringLiteral("\\tStart: "))), 1) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("\tStart: ") + files[1])) << log.toStdString();
  EXPECT_FALSE(log.contains(QStringLiteral("\tError\t"))) << log.toStdString();
}
