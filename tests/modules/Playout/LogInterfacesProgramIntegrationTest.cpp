#include "support/AudioFixtures.h"
#include "support/TestFolders.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

class LogInterfacesProgramIntegration : public TTempFolderTest {};

// A station with a log file and an XML file among its log outputs plays a playlist in automation:
// the log file gets one line per item in the order they played, the XML file shows the last one.
TEST_F(LogInterfacesProgramIntegration, PlayedItemsReachTheConfiguredLogFileAndXMLFile) {
  TAudioFixture fixture;
  fixture.Seconds = 0.3;
  const QString audio = AudioFixturePath(fixture);
  ASSERT_FALSE(audio.isEmpty());
  QString items;
  for (const char* title : {"first", "second", "third"})
    items += QStringLiteral(
                 "<PlaylistItem Class=\"File\"><Filename>%1</Filename><Title>%2</Title><Artist>Band</Artist>"
                 "<Duration>0.300</Duration></PlaylistItem>")
                 .arg(audio, QString::fromLatin1(title));
  const QString playlist =
      WriteTempFile("show.trp", ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Playlist>" + items + "</Playlist>").toUtf8());
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  WriteTempFile("station/config/logging.ini",
                ("[LogInterface0]\r\nType=File\r\nOptions=-\r\nFilename=" + TempPath("played.log") +
                 "\r\nStartFormat=%a - %b\r\n"
                 "[LogInterface1]\r\nType=XML\r\nOptions=-\r\nFilename=" +
                 TempPath("nowplaying.xml") + "\r\nXMLTemplate=<nowplaying title=\"%b\">%a</nowplaying>\r\n")
                    .toUtf8());

  // The program plays on the wall clock: the pause leaves a loaded machine ample time beyond the
  // 0.9 s of audio.
  QProcess program;
  program.start(QStringLiteral(TREVALON_PROGRAM),
                {"-rootfolder", TempPath("station"), "-mode", "selftest",
                 "PLAYLIST 1 LOAD " + playlist + ";AUTOMATION 1 ON;AUTOMATION 1 PLAY;SLEEP 6500"});
  ASSERT_TRUE(program.waitForFinished(60000));
  const QString log = QString::fromUtf8(program.readAllStandardError());
  ASSERT_EQ(program.exitCode(), 0) << log.toStdString();
  EXPECT_FALSE(log.contains(QStringLiteral("Logging error"))) << log.toStdString();

  QFile played(TempPath("played.log"));
  ASSERT_TRUE(played.open(QIODevice::ReadOnly)) << log.toStdString();
  EXPECT_EQ(played.readAll(), "Band - first\r\nBand - second\r\nBand - third\r\n");
  QFile xml(TempPath("nowplaying.xml"));
  ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
  EXPECT_EQ(xml.readAll(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<nowplaying title=\"third\">Band</nowplaying>\n");
}
