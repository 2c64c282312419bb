#include "support/AudioFixtures.h"
#include "support/TIcecastServer.h"
#include "support/TProgramWindowTest.h"
#include "support/TestProcesses.h"

#include "Classes/Base/Encodings.h"
#include "Classes/Config/TMemIniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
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
  // A picture of the window; a null image when none could be taken.
  QImage Picture(const QString& iWindow) const {
    const QString file = TempPath(QStringLiteral("window.png"));
    QFile::remove(file);
    return Grab(iWindow, file) ? QImage(file) : QImage();
  }
  // The rectangle around the picture's pixels of exactly that colour (a screen object's border).
  static QRect ColorArea(const QImage& iPicture, const QColor& iColor) {
    QRect area;
    for (int y = 0; y < iPicture.height(); ++y)
      for (int x = 0; x < iPicture.width(); ++x)
        if (iPicture.pixelColor(x, y) == iColor) area |= QRect(x, y, 1, 1);
    return area;
  }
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
  // OK keeps its place at the bottom-right corner, whatever size the window took for its content.
  const QPoint ok = fDisplay.FromBottomRight(window, 138, 23);
  Click(window, ok.x(), ok.y());
  ASSERT_TRUE(EndsWithin(*utility, kProgramWaitMs)) << "the utility did not close";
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

// The station's window with an encoder status window (green border) and an aircheck window (blue
// border) right of its playlists: Connect brings the Icecast connection's mount up and the state
// icon changes; the aircheck's Open (the file dialog's suggested name), Record, Pause and Close
// leave a recording ffprobe reads. With TREVALON_SCREENSHOT_DIR set, the window is photographed.
TEST_F(EncoderConfigUtilityIntegration, TheStatusWindowConnectsAndTheAircheckWindowRecords) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  TIcecastServer server(QStringLiteral("/feed.mp3"), false);
  ASSERT_TRUE(server.Running()) << qPrintable(server.Diagnostics());
  const QString root = TempPath("station");
  const QString checks = TempPath("checks");
  ASSERT_TRUE(QDir().mkpath(checks));
  WriteTempFile("station/config/Trevalon.ini", "[General]\r\nInstanceName=Studio\r\n");
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  WriteTempFile("station/config/gui.ini", "[Playlist0]\r\nSaveConfirmation=off\r\n[Playlist1]\r\nSaveConfirmation=off\r\n"
                                        "[Cartwall]\r\nOpenAtStartup=off\r\n");
  WriteTempFile("station/config/position.ini",
                "[MainWindow]\r\nLeft=0\r\nTop=0\r\nWidth=1000\r\nHeight=700\r\nMaximized=off\r\n");
  WriteTempFile("station/config/encoder.ini",
                ("[Connection0]\r\nType=Icecast\r\nHostname=127.0.0.1\r\nPort=" + QString::number(server.Port()) +
                 "\r\nMount=/live.mp3\r\nConnectDelay=1\r\nPassword=" + EncodePassword("source-secret") + "\r\n")
                    .toUtf8());
  WriteTempFile("station/config/screenobjects.ini",
                ("[ScreenObject0]\r\nType=EncoderStatus\r\nPosition=BrowserTop\r\nBorderWidth=3\r\n"
                 "BorderColor=#00FF00\r\nShowMicButton=on\r\nShowLineButton=on\r\n"
                 "[ScreenObject1]\r\nType=AircheckRecorder\r\nPosition=BrowserTop\r\nBorderWidth=3\r\n"
                 "BorderColor=#0000FF\r\nDefaultFolder=" + checks + "\r\n")
                    .toUtf8());
  const std::unique_ptr<QProcess> program = StartProgram({"-rootfolder", root});
  const QString window = WaitForWindow(QStringLiteral("^Trevalon [0-9]"));
  ASSERT_FALSE(window.isEmpty()) << qPrintable(WindowCaptions().join(" | ")) << "\n"
                                 << program->readAllStandardError().toStdString();
  QRect status;
  QRect aircheck;
  ASSERT_TRUE(WaitUntil([&] {
    const QImage picture = Picture(window);
    status = ColorArea(picture, QColor(0, 255, 0));
    aircheck = ColorArea(picture, QColor(0, 0, 255));
    return status.width() > 100 && aircheck.width() > 100;
  })) << program->readAllStandardError().toStdString();
  const auto click = [&](int iX, int iY) {
    fDisplay.XDoTool({"windowfocus", "--sync", window});
    fDisplay.XDoTool({"mousemove", "--window", window, "--sync", QString::number(iX), QString::number(iY), "click",
                      "1"});
  };

  // The status window: under the meter (two channels, 26 pixels) the state icon at the left and
  // Connect at the right.
  const QPoint icon(status.left() + 3 + 4 + 8, status.top() + 3 + 26 + 17);
  const QColor offline = Picture(window).pixelColor(icon);
  click(status.right() - 3 - 30, status.top() + 3 + 26 + 17);
  EXPECT_TRUE(WaitUntil([&] { return server.MountUp(QStringLiteral("/live.mp3")); }))
      << qPrintable(server.Diagnostics());
  EXPECT_TRUE(WaitUntil([&] { return Picture(window).pixelColor(icon) != offline; }));

  // The aircheck window's toolbar spreads Record, Pause, Open and Close over its width.
  const int toolbarY = aircheck.top() + 3 + 13;
  const auto button = [&](int iIndex) { return aircheck.left() + 3 + (aircheck.width() - 6) * (2 * iIndex + 1) / 8; };
  click(button(2), toolbarY);
  const QString dialog = WaitForWindow(QStringLiteral("Select Output File"));
  ASSERT_FALSE(dialog.isEmpty()) << qPrintable(WindowCaptions().join(" | "));
  fDisplay.XDoTool({"windowfocus", "--sync", dialog});
  Keys({"Return"});
  ASSERT_TRUE(WaitUntil([&] { return QDir(checks).entryList({"*.mp3"}, QDir::Files).size() == 1; }));
  const QString file = checks + "/" + QDir(checks).entryList({"*.mp3"}, QDir::Files).constFirst();
  click(button(0), toolbarY);
  // Recording: the encoder writes as the no-audio output plays (some kilobytes of silence).
  ASSERT_TRUE(WaitUntil([&] { return QFileInfo(file).size() > 8000; }));
  Photograph(window, "encoder-status");
  click(button(1), toolbarY);
  click(button(3), toolbarY);

  RequestClose(window);
  ASSERT_TRUE(EndsWithin(*program, kProgramWaitMs));
  EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
  QProcess probe;
  probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                          "stream=codec_name,channels", "-of", "csv=p=0", file});
  ASSERT_TRUE(probe.waitForFinished(60000));
  // Codec and channels (an empty field of the stream's side data may follow).
  EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()).trimmed().section(u',', 0, 1), "mp3,2");
}
