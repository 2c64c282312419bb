#include "support/AudioFixtures.h"
#include "support/TIcecastServer.h"
#include "support/TProgramWindowTest.h"
#include "support/TestProcesses.h"

#include "Classes/Config/TMemIniFile.h"

#include <QDir>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

// A user adds an Icecast connection on the page "Encoder" of the configuration utility (under a
// virtual X server, by mouse and keyboard), and the station then streams to it: the mount carries
// a stream ffprobe decodes. With TREVALON_SCREENSHOT_DIR set, the page and the dialog are
// photographed there.
class EncoderConfigUtilityIntegration : public TProgramWindowTest {
protected:
  void Photograph(const QString& iWindow, const QString& iName) const {
    const QByteArray folder = qgetenv("TREVALON_SCREENSHOT_DIR");
    if (folder.isEmpty()) return;
    EXPECT_TRUE(Grab(iWindow, QDir(QString::fromLocal8Bit(folder)).filePath(iName + ".png")));
  }
  void Click(const QString& iWindow, int iX, int iY) const {
    fDisplay.XDoTool({"mousemove", "--window", iWindow, "--sync", QString::number(iX), QString::number(iY), "click",
                      "1"});
  }
  void Type(const QString& iText) const { fDisplay.XDoTool({"type", "--delay", "30", iText}); }
  void Keys(const QStringList& iKeys) const { fDisplay.XDoTool(QStringList{"key", "--delay", "100"} + iKeys); }
};

TEST_F(EncoderConfigUtilityIntegration, AConnectionAddedInTheUtilityStreams) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  TIcecastServer server(QStringLiteral("/feed.mp3"), false);
  ASSERT_TRUE(server.Running()) << qPrintable(server.Diagnostics());
  const QString root = TempPath("station");
  // An existing configuration: the utility asks for no import.
  WriteTempFile("station/config/Trevalon.ini", "[General]\nInstanceName=Studio\n");

  const std::unique_ptr<QProcess> utility = StartProgram({"-rootfolder", root, "-mode", "config"});
  const QString window = WaitForWindow(QStringLiteral("Configuration"));
  ASSERT_FALSE(window.isEmpty()) << qPrintable(WindowCaptions().join(", "));
  fDisplay.XDoTool({"windowfocus", "--sync", window});
  // The tree finds the page by its first letters; its first tab lists the connections. The Add
  // button's arrow opens the kinds in their order: Shoutcast, Icecast, ...
  Type("Encoder");
  Click(window, 305, 65);
  Keys({"Down", "Down", "Return"});
  const QString dialog = WaitForWindow(QStringLiteral("Configure Encoder Connection"));
  ASSERT_FALSE(dialog.isEmpty()) << qPrintable(WindowCaptions().join(", "));
  fDisplay.XDoTool({"windowfocus", "--sync", dialog});
  // Host name, then port, password, user and mount point in their rows' order.
  Click(dialog, 312, 84);
  Type("127.0.0.1");
  Keys({"Tab", "ctrl+a"});
  Type(QString::number(server.Port()));
  Keys({"Tab"});
  Type("source-secret");
  Keys({"Tab", "Tab"});
  Type("/live.mp3");
  Photograph(dialog, "encoder-connection");
  Keys({"Return"});
  ASSERT_TRUE(WaitUntil([&] { return Windows(QStringLiteral("Configure Encoder Connection")).isEmpty(); }));
  fDisplay.XDoTool({"windowfocus", "--sync", window});
  Photograph(window, "encoder-page");
  // The master's DSP chain on its tab.
  Click(window, 451, 24);
  Photograph(window, "encoder-sound-processing");
  Click(window, 656, 517);
  ASSERT_TRUE(utility->waitForFinished(kProgramWaitMs)) << "the utility did not close";
  ASSERT_EQ(utility->exitCode(), 0) << utility->readAllStandardError().toStdString();

  const TMemIniFile encoder(root + "/config/encoder.ini");
  const auto key = [&encoder](const char* iKey) {
    bool found = false;
    return encoder.ReadRaw(QStringLiteral("Connection0"), QString::fromLatin1(iKey), found);
  };
  EXPECT_EQ(key("Type"), "Icecast") << encoder.ToText().toStdString();
  EXPECT_EQ(key("Hostname"), "127.0.0.1");
  EXPECT_EQ(key("Port"), QString::number(server.Port()));
  EXPECT_EQ(key("Mount"), "/live.mp3");
  EXPECT_FALSE(key("Password").isEmpty());
  EXPECT_NE(key("Password"), "source-secret") << "stored readable";

  // The station streams a playlist through the connection.
  TAudioFixture fixture;
  fixture.Seconds = 120;
  const QString audio = AudioFixturePath(fixture);
  ASSERT_FALSE(audio.isEmpty());
  const QString playlist = WriteTempFile(
      "show.trp", QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Playlist><PlaylistItem Class=\"File\">"
                                 "<Filename>%1</Filename><Title>Morning Tune</Title><Duration>120.000</Duration>"
                                 "</PlaylistItem></Playlist>")
                      .arg(audio)
                      .toUtf8());
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=Encoder\r\n");
  QProcess station;
  station.setProcessChannelMode(QProcess::MergedChannels);
  // A file, not a pipe nobody reads while the test waits.
  station.setStandardOutputFile(TempPath("station.log"));
  station.start(QStringLiteral(TREVALON_PROGRAM),
                {"-rootfolder", root, "-mode", "selftest",
                 "ENCODER CONNECT;PLAYLIST 1 LOAD " + playlist + ";AUTOMATION 1 ON;AUTOMATION 1 PLAY;SLEEP 120000"});
  ASSERT_TRUE(station.waitForStarted(30000));
  EXPECT_TRUE(WaitUntil([&] { return server.MountUp(QStringLiteral("/live.mp3")); }))
      << qPrintable(server.Diagnostics());
  QProcess probe;
  probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                          "stream=codec_name,channels", "-of", "csv=p=0",
                                          server.ServerURL() + QStringLiteral("/live.mp3")});
  ASSERT_TRUE(probe.waitForFinished(180000));
  EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(), "mp3,2");
  station.kill();
  station.waitForFinished(10000);
}
