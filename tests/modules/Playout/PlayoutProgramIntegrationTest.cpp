#include "TestAudioSources.h"
#include "support/AudioFixtures.h"
#include "support/TestFolders.h"
#include "support/TestProcesses.h"
#include "support/TestSoundServers.h"

#include "platform/audio/devices/TAudioInput.h"
#include "platform/audio/devices/TCapturePushStream.h"
#include "platform/audio/devices/TPulseBackend.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <csignal>

#include <gtest/gtest.h>

class PlayoutProgramIntegration : public TTempFolderTest {
protected:
  // Runs the program headless on the root folder "station" with the command text; the exit code,
  // with the system log in oLog.
  int RunSelfTest(const QString& iCommands, QString& oLog) {
    QProcess program;
    program.start(QStringLiteral(TREVALON_PROGRAM),
                  {"-rootfolder", TempPath("station"), "-mode", "selftest", iCommands});
    EXPECT_TRUE(program.waitForFinished(60000));
    oLog = QString::fromUtf8(program.readAllStandardError());
    return program.exitCode();
  }
};

// As a new user runs it: a root folder with nothing but the no-audio device as default output and
// the history kept, a playlist file loaded by text command and played in automation. The default
// playlist left behind holds the items with the states they got. The program plays on the wall
// clock and counts its pause from when the commands were handed out (the file is loaded and the
// items are built meanwhile): the pause is seven times the 0.9 s of audio, so that a machine slowed
// down by other work still plays every item to its end before the program ends.
TEST_F(PlayoutProgramIntegration, APlaylistFileLoadedByCommandPlaysInAutomationAndStaysAsDefault) {
  TAudioFixture fixture;
  fixture.Seconds = 0.3;
  const QString audio = AudioFixturePath(fixture);
  ASSERT_FALSE(audio.isEmpty());
  QString items;
  for (const char* title : {"first", "second", "third"})
    items += QStringLiteral(
                 "<PlaylistItem Class=\"File\"><Filename>%1</Filename><Title>%2</Title>"
                 "<Duration>0.300</Duration></PlaylistItem>")
                 .arg(audio, QString::fromLatin1(title));
  const QString playlist =
      WriteTempFile("show.trp", ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Playlist>" + items + "</Playlist>").toUtf8());
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  WriteTempFile("station/config/Trevalon.ini", "[Playlist0]\r\nCleanUpHistory=off\r\n");

  // The program plays on the wall clock: the pause leaves a loaded machine ample time beyond the
  // 1.8 s of audio (the played states are what is checked, not how fast they came).
  QProcess program;
  program.start(QStringLiteral(TREVALON_PROGRAM),
                {"-rootfolder", TempPath("station"), "-mode", "selftest",
                 "PLAYLIST 1 LOAD " + playlist + ";AUTOMATION 1 ON;AUTOMATION 1 PLAY;SLEEP 6500"});
  ASSERT_TRUE(program.waitForFinished(60000));
  const QString log = QString::fromUtf8(program.readAllStandardError());
  ASSERT_EQ(program.exitCode(), 0) << log.toStdString();
  EXPECT_TRUE(log.contains("Loaded " + playlist)) << log.toStdString();
  EXPECT_EQ(log.count(QRegularExpression(QStringLiteral("\\tStart: "))), 3) << log.toStdString();
  EXPECT_EQ(log.count(QRegularExpression(QStringLiteral("\\tStop: "))), 3) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("Playlist 1 ran empty."))) << log.toStdString();
  EXPECT_FALSE(log.contains(QStringLiteral("\tError\t"))) << log.toStdString();

  QFile saved(TempPath("station/config/default0.trp"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QString content = QString::fromUtf8(saved.readAll());
  EXPECT_EQ(content.count(QStringLiteral("State=\"Played\"")), 3) << content.toStdString();
}

// A station whose players are assigned to a PulseAudio sink: the program finds the sink at its start
// and its player plays the tone into it, heard back on the sink's monitor.
TEST_F(PlayoutProgramIntegration, APlayerAssignedToAPulseAudioSinkPlaysIntoIt) {
  TPulseTestServer pulse;
  ASSERT_FALSE(pulse.Address().isEmpty()) << pulse.Error().toStdString();
  TAudioFixture fixture;
  fixture.Seconds = 3.0;
  fixture.Source = QStringLiteral("sine=frequency=1000:duration=%1:sample_rate=%2");
  const QString audio = AudioFixturePath(fixture);
  ASSERT_FALSE(audio.isEmpty());
  const QString playlist = WriteTempFile(
      "tone.trp",
      ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Playlist><PlaylistItem Class=\"File\"><Filename>" + audio +
       "</Filename><Duration>3.000</Duration></PlaylistItem></Playlist>")
          .toUtf8());
  WriteTempFile("station/config/devices.ini",
                "[Playback]\r\nPlayer0_0=WASAPI:null\r\nPlayer0_1=WASAPI:null\r\n");

  auto monitor = MakeRef<TCapturePushStream>(5.0);
  TAudioInput input(MakeRef<TPulseBackend>(pulse.Address()), QStringLiteral("null.monitor"), monitor,
                    TAudioFormat{44100, 2});
  input.Start();
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PULSE_SERVER"), pulse.Address());
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(TREVALON_PROGRAM),
                {"-rootfolder", TempPath("station"), "-mode", "selftest",
                 "PLAYLIST 1 LOAD " + playlist + ";AUTOMATION 1 ON;AUTOMATION 1 PLAY;SLEEP 3500"});
  const std::vector<float> heard = ReadUntilTone(*monitor, 44100, 1000.0, 0.06, 44100);
  ASSERT_TRUE(program.waitForFinished(60000));
  input.Stop();
  const QString log = QString::fromUtf8(program.readAllStandardError());
  ASSERT_EQ(program.exitCode(), 0) << log.toStdString();
  ASSERT_EQ(heard.size(), 44100u * 2) << log.toStdString();
  // The file's sine has an eighth of full scale.
  EXPECT_GT(LoudestToneLevel(heard, 2, 44100, 1000.0), 0.06);
  EXPECT_LT(ToneLevel(heard, 2, 44100, 500.0), 0.01);
  // The log says what each player plays on and what the device opened with.
  EXPECT_TRUE(log.contains(QStringLiteral("Player0_0 plays on PulseAudio: "))) << log.toStdString();
  EXPECT_TRUE(log.contains(QRegularExpression(
      QStringLiteral("Audio device WASAPI:null opened: PulseAudio \"null\", 44100 Hz, 2 channels, "
                     "buffer \\d+ ms, period \\d+ ms"))))
      << log.toStdString();
}

// A default playlist that cannot be read (here cut short) is reported, and the file stays as it was
// for the user to repair: the session's empty playlist is not saved over it.
TEST_F(PlayoutProgramIntegration, AnUnreadableDefaultPlaylistIsKeptAsItWas) {
  const QByteArray damaged = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Playlist><PlaylistItem Class=\"Dummy\">"
                             "<Title>Morning show</Title></PlaylistItem>";
  const QString file = WriteTempFile("station/config/default0.trp", damaged);
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  QString log;
  EXPECT_EQ(RunSelfTest("SYSTEMLOG on air", log), 1) << log.toStdString();
  EXPECT_TRUE(log.contains("Error loading the default playlist of playlist 1: ")) << log.toStdString();
  EXPECT_TRUE(log.contains("Kept the default playlist of playlist 1 as it was")) << log.toStdString();
  QFile kept(file);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), damaged);
}

// A mistyped count of playlists (each has threads of its own) no longer keeps the start from ever
// ending: it is bound, and the log says so.
TEST_F(PlayoutProgramIntegration, AnAbsurdPlaylistCountIsBoundAndSaidSo) {
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  WriteTempFile("station/config/Trevalon.ini", "[General]\r\nPlaylistCount=1000000\r\n");
  QString log;
  ASSERT_EQ(RunSelfTest("SYSTEMLOG on air", log), 0) << log.toStdString();
  EXPECT_TRUE(log.contains("The number of playlists 1000000 is out of range; 16 are used")) << log.toStdString();
  EXPECT_TRUE(QFile::exists(TempPath("station/config/default15.trp")));
  EXPECT_FALSE(QFile::exists(TempPath("station/config/default16.trp")));
}

// Work that does not end (here a script looping for ever) makes the self-test give up after its
// limit, say so and fail, and the default playlist is not saved over while the work still runs.
TEST_F(PlayoutProgramIntegration, ASelfTestWhoseWorkDoesNotEndGivesUpAndSavesNothing) {
  const QByteArray before = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Playlist><PlaylistItem Class=\"Dummy\">"
                            "<Title>Morning show</Title></PlaylistItem></Playlist>";
  const QString file = WriteTempFile("station/config/default0.trp", before);
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  const QString endless = WriteTempFile("endless.trs", "begin SystemLog('looping'); while True do ; end.");
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("TREVALON_SELFTEST_LIMIT", "1");
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(TREVALON_PROGRAM), {"-rootfolder", TempPath("station"), "-mode", "selftest",
                                                   "RUNSCRIPT " + endless});
  ASSERT_TRUE(program.waitForFinished(60000));
  const QString log = QString::fromUtf8(program.readAllStandardError());
  EXPECT_EQ(program.exitCode(), 2) << log.toStdString();
  EXPECT_TRUE(log.contains("Self test gave up: the program was still busy after 1 seconds")) << log.toStdString();
  EXPECT_TRUE(log.contains("Kept the default playlists as they were")) << log.toStdString();
  QFile kept(file);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), before);
}

// A service manager stops the playout without a display with SIGTERM: the run ends as at the end
// of its text, the default playlist saved with what the text added, and the program exits with 0.
TEST_F(PlayoutProgramIntegration, SIGTERMEndsTheHeadlessPlayoutAsTheEndOfItsTextDoes) {
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  const QString audio = AudioFixturePath(TAudioFixture{});
  ASSERT_FALSE(audio.isEmpty());
  QProcess program;
  program.setProcessChannelMode(QProcess::MergedChannels);
  program.start(QStringLiteral(TREVALON_PROGRAM),
                {"-rootfolder", TempPath("station"), "-mode", "selftest",
                 "PLAYLIST 1 ADDFILE " + audio + ";SYSTEMLOG pausing now;SLEEP 600000"});
  QString log = ReadOutputUntil(program, [](const QString& iOutput) { return iOutput.contains("pausing now"); });
  ASSERT_TRUE(log.contains("pausing now")) << log.toStdString();
  ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
  ASSERT_TRUE(EndsWithin(program, 60000));
  log += QString::fromUtf8(program.readAll());
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << log.toStdString();
  EXPECT_TRUE(log.contains("Ending on signal 15")) << log.toStdString();
  QFile saved(TempPath("station/config/default0.trp"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << log.toStdString();
  EXPECT_TRUE(QString::fromUtf8(saved.readAll()).contains(QFileInfo(audio).fileName()));
}
