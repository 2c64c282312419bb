/*
 * Runs the whole program as a child process against a fake console library and judges it by two
 * files: console events are appended to "events", and the library calls made are read from "calls"
 * after the program has ended. The test writes a station folder with a cartwall page, a playback
 * device and an Airlite remote, then waits for log lines to time its key press. The recorded calls
 * must begin and end in a fixed order.
 */
#include "support/AudioFixtures.h"
#include "support/TestFolders.h"
#include "support/TestProcesses.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

class AirliteProgramIntegration : public TTempFolderTest {
protected:
  // Appends, so that events already in the file stay there and the new line follows them.
  void Report(const QByteArray& iLine) {
    QFile file(TempPath("events"));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(iLine);
  }
};

// The program run headless with the fake console library: module 4 (USB 1) starts player 1-1 and
// the console learns its track state; a loaded cart lights its button green; when the program ends
// the player's module is told "not playing" and the connection goes in order.
TEST_F(AirliteProgramIntegration, AModuleKeyStartsItsPlayerAndTheConsoleSeesItsTrackState) {
  TAudioFixture fixture;
  // Long enough for the track to be still playing when the program ends, so that the "not playing"
  // call has to come from the shutdown.
  fixture.Seconds = 30;
  const QString audio = AudioFixturePath(fixture);
  ASSERT_FALSE(audio.isEmpty());
  // The page holds a single audio cart at position 0, whose button is the one expected to light
  // up.
  const QString page = WriteTempFile(
      "pages/first.cwp",
      ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CartwallPage><CartwallItems><CartwallItem Class=\"Audio\" "
       "ID=\"{00000000-0000-0000-0000-000000000001}\" Left=\"0\"><PlaylistItem Class=\"File\"><Filename>" +
       audio + "</Filename></PlaylistItem></CartwallItem></CartwallItems></CartwallPage>")
          .toUtf8());
  WriteTempFile("station/config/default.cwpx",
                QStringLiteral("<CartwallPages><CartwallPage Filename=\"%1\"/></CartwallPages>").arg(page).toUtf8());
  // The event file starts out empty and is there before the program is.
  WriteTempFile("events", "");
  // With NOAUDIO as the default device the test needs no sound card.
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  // The indexes count from 0, so Player_0_0 is player 1-1. TrackState is switched on explicitly,
  // as the calls expected below depend on it.
  WriteTempFile("station/config/remote.ini",
                "[Remote0]\r\nType=Airlite\r\nPlayer_0_0_USBChannel=1\r\nPlayer_0_0_TrackState=on\r\n");
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Makes the dynamic loader find the fake library; the value replaces one inherited from the
  // test's own environment.
  environment.insert("LD_LIBRARY_PATH", QStringLiteral(TREVALON_FAKELIBS));
  environment.insert("TREVALON_FAKE_AIRLITE_CALLS", TempPath("calls"));
  environment.insert("TREVALON_FAKE_AIRLITE_EVENTS", TempPath("events"));
  program.setProcessEnvironment(environment);
  // Error output joins standard output, so one stream holds all that the waits below search.
  program.setProcessChannelMode(QProcess::MergedChannels);
  EndWithTheTest(program);
  program.start(QStringLiteral(TREVALON_PROGRAM),
                {"-rootfolder", TempPath("station"), "-mode", "selftest", "PLAYLIST 1 ADDFILE " + audio + ";SLEEP 10000"});
  // The key may only be pressed once the track is in the playlist, otherwise the player would have
  // nothing to start.
  QString log = ReadOutputUntil(program, [](const QString& iLog) { return iLog.contains("Added "); });
  // After the event number 106 come the module states. Counted from 0, the 1 is at position 4,
  // which is module 4 and thus USB 1.
  Report("106 0 0 0 0 1 0 0 0 0\n");
  log += ReadOutputUntil(program, [](const QString& iLog) { return iLog.contains("\tStart: "); });
  ASSERT_TRUE(program.waitForFinished(120000));
  log += QString::fromUtf8(program.readAll());
  EXPECT_EQ(program.exitCode(), 0) << log.toStdString();

  QFile callFile(TempPath("calls"));
  ASSERT_TRUE(callFile.open(QIODevice::ReadOnly));
  const QStringList calls = QString::fromUtf8(callFile.readAll()).split('\n', Qt::SkipEmptyParts);
  // Fatal, because the slices below need enough calls to cut from.
  ASSERT_GE(calls.size(), 6) << calls.join('\n').toStdString();
  EXPECT_EQ(calls.mid(0, 3), QStringList({"airlite_open 127.0.0.1 19550 19551", "airlite_register_callback 7",
                                          "airlite_ctrl_led 7 255 0"}));
  // These two calls are only looked up, not placed, since loading the cart and starting the player
  // are independent of each other. The track state call counts modules from 0, so module 4 appears
  // as 3.
  EXPECT_TRUE(calls.contains("airlite_ctrl_led 7 0 2")) << calls.join('\n').toStdString();
  EXPECT_TRUE(calls.contains("airlite_track_state 7 3 1")) << calls.join('\n').toStdString();
  // At the end the module and the lamps are reset while the connection is still open, and the
  // callback is removed before the close.
  EXPECT_EQ(calls.mid(calls.size() - 4), QStringList({"airlite_track_state 7 3 0", "airlite_ctrl_led 7 255 0",
                                                      "airlite_unregister_callback 7", "airlite_close 7"}));
}
