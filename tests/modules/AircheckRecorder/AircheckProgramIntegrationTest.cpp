/*
 * Runs the real program as a separate process, lets it record its own playout, and examines the
 * resulting file with ffprobe and ffmpeg, which must be installed. The test prepares a tone, a
 * playlist and a station folder with the configuration, and passes the commands on the command
 * line.
 */
#include "support/AudioFixtures.h"
#include "support/TestFolders.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

class AircheckProgramIntegration : public TTempFolderTest {};

// The station's recorder, configured as its tool window would be, records the programme while a
// playlist plays in automation: ffprobe reads a file about as long as the pause between ON and
// CLOSE (the bounds are wide: the program runs on the wall clock of a machine that may be busy),
// and it holds the tone, not silence.
TEST_F(AircheckProgramIntegration, TheRecorderRecordsWhatThePlayoutPlays) {
  TAudioFixture fixture;
  // Far longer than the 3 seconds recorded, so the tone does not run out during the recording.
  fixture.Seconds = 30;
  const QString audio = AudioFixturePath(fixture);
  ASSERT_FALSE(audio.isEmpty());
  const QString playlist = WriteTempFile(
      "show.trp", QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Playlist><PlaylistItem Class=\"File\">"
                                 "<Filename>%1</Filename><Title>Tone</Title><Duration>30.000</Duration>"
                                 "</PlaylistItem></Playlist>")
                      .arg(audio)
                      .toUtf8());
  // Playback goes to the encoder device and the first aircheck input listens to that device's
  // master, which is how the recorder gets to hear the playlist.
  WriteTempFile("station/config/devices.ini",
                "[Playback]\r\nDefault=Encoder\r\n[Recording]\r\nAircheck_Input1=Encoder_Master\r\n");
  WriteTempFile("station/config/screenobjects.ini",
                ("[ScreenObject0]\r\nType=AircheckRecorder\r\nAudioFormat=FLAC\r\nDefaultFolder=" +
                 TempPath("checks") + "\r\n")
                    .toUtf8());
  QProcess program;
  program.setProcessChannelMode(QProcess::MergedChannels);
  // The commands are separated by semicolons. The recorder is opened and switched on before
  // playback starts, and SLEEP leaves 3000 ms for recording before CLOSE ends the file.
  program.start(QStringLiteral(TREVALON_PROGRAM),
                {"-rootfolder", TempPath("station"), "-mode", "selftest",
                 "AIRCHECK OPEN;AIRCHECK ON;PLAYLIST 1 LOAD " + playlist +
                     ";AUTOMATION 1 ON;AUTOMATION 1 PLAY;SLEEP 3000;AIRCHECK CLOSE"});
  ASSERT_TRUE(program.waitForFinished(120000));
  const QString log = QString::fromUtf8(program.readAll());
  ASSERT_EQ(program.exitCode(), 0) << qPrintable(log);
  const QStringList files = QDir(TempPath("checks")).entryList({"*.flac"}, QDir::Files);
  // The file's name is not given in OPEN, so it is found by listing the folder.
  ASSERT_EQ(files.size(), 1) << qPrintable(log);
  QProcess probe;
  probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "format=duration:stream=codec_name,channels",
                                          "-of", "csv=p=0", TempPath("checks/") + files[0]});
  ASSERT_TRUE(probe.waitForFinished(60000));
  const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  // One line for the stream, "flac,2", and one for the duration.
  ASSERT_EQ(lines.size(), 2) << qPrintable(lines.join('|'));
  EXPECT_EQ(lines[0].trimmed(), "flac,2");
  const double seconds = lines[1].toDouble();
  EXPECT_GE(seconds, 2.0) << qPrintable(log);
  EXPECT_LE(seconds, 10.0) << qPrintable(log);
  QProcess volume;
  volume.start(QStringLiteral("ffmpeg"), {"-nostdin", "-i", TempPath("checks/") + files[0], "-af", "volumedetect",
                                          "-f", "null", "-"});
  ASSERT_TRUE(volume.waitForFinished(60000));
  // ffmpeg writes the volumedetect report to its error output.
  const QRegularExpressionMatch peak =
      QRegularExpression("max_volume: (-?[0-9.]+) dB").match(QString::fromUtf8(volume.readAllStandardError()));
  ASSERT_TRUE(peak.hasMatch());
  // Decibels below full scale: a tone peaks well above -30, silence far below.
  EXPECT_GT(peak.captured(1).toDouble(), -30.0);
}
