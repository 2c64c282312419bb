#include "TStreamingTest.h"

#include "modules/Encoder/IEncoderConnectionList.h"
#include "modules/Encoder/TIcecastEncoderConnection.h"
#include "support/TIcecastServer.h"
#include "support/TestProcesses.h"
#include "Classes/Config/IConfiguration.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <signal.h>

namespace {

struct TMount {
  QString Path;
  QString Format;
  QString Probe;  // what ffprobe reads of its stream: codec, rate, channels
};

const TMount kMounts[] = {{"/a.mp3", "MP3", "mp3,44100,2"},
                          {"/b.ogg", "OggVorbis", "vorbis,44100,2"},
                          {"/c.opus", "Opus", "opus,48000,2"}};

}  // namespace

// A real Icecast server on loopback and real encoders streaming the encoder's tone to it.
class IcecastConnectionIntegration : public TStreamingTest {
protected:
  void SetUp() override {
    ASSERT_TRUE(fServer.Running()) << qPrintable(fServer.Diagnostics());
    TStreamingTest::SetUp();
  }

  // Connection i: an Icecast source on the test server.
  void AddConnection(IConfiguration& iConfig, int iIndex, const QString& iMount, const QString& iFormat,
                     const QList<std::pair<QString, QString>>& iMore = {}) {
    const QList<std::pair<QString, QString>> keys = {
        {"Hostname", "127.0.0.1"}, {"Port", QString::number(fServer.Port())}, {"Mount", iMount},
        {"Format", iFormat},       {"ConnectDelay", "1"},                     {"ReconnectDelay", "2"},
        {"FetchListenersInterval", "1"}};
    WriteConnection(iConfig, iIndex, "Icecast", keys + iMore);
    iConfig.WritePassword("encoder", QStringLiteral("Connection%1").arg(iIndex), "Password", "source-secret");
  }

  QString Probe(const QString& iMount) { return TStreamingTest::Probe(fServer.ServerURL() + iMount); }

  TIcecastServer fServer{QStringLiteral("/feed.mp3"), false};
};

class IcecastThreeMountsIntegration : public IcecastConnectionIntegration {
protected:
  void ConfigureInstance(IConfiguration& iConfig) override {
    for (int i = 0; i < 3; ++i) AddConnection(iConfig, i, kMounts[i].Path, kMounts[i].Format);
  }
};

// MP3, Ogg Vorbis and Opus reach their mounts as streams ffprobe decodes; a title set on the
// encoder becomes the MP3 and Vorbis mounts' title, and the Opus mount's refusal of it (with a success
// status) is logged, not taken for a success.
TEST_F(IcecastThreeMountsIntegration, EachFormatStreamsToItsMount) {
  StartStreaming();
  ASSERT_TRUE(PlayUntil([&] {
    return fServer.MountUp(kMounts[0].Path) && fServer.MountUp(kMounts[1].Path) && fServer.MountUp(kMounts[2].Path);
  })) << qPrintable(fServer.Diagnostics() + LogLines().join('\n'));
  for (const TMount& mount : kMounts) EXPECT_EQ(Probe(mount.Path), mount.Probe) << qPrintable(mount.Path);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Connection(i)->GetState(), ecsConnected);
  EXPECT_EQ(CountLog(QStringLiteral("Info:Encoder established connection to 127.0.0.1:%1/a.mp3").arg(fServer.Port())),
            1);

  fEncoder->GetConnections()->SetStreamTitle(QStringLiteral("Tone - Test"), true);
  for (const TMount& mount : {kMounts[0], kMounts[1]})
    EXPECT_TRUE(PlayUntil([&] { return fServer.Title(mount.Path) == "Tone - Test"; }))
        << qPrintable(mount.Path + u' ' + fServer.Title(mount.Path) + u'\n' + fServer.Diagnostics() +
                      LogLines().join('\n'));
  const QString refused = QStringLiteral("Warning:Error setting stream title on 127.0.0.1:%1%2: Mountpoint will not "
                                         "accept URL updates")
                              .arg(fServer.Port())
                              .arg(kMounts[2].Path);
  EXPECT_TRUE(PlayUntil([&] { return CountLog(refused) >= 1; })) << qPrintable(LogLines().join('\n'));
  for (const TMount& mount : {kMounts[0], kMounts[1]})
    EXPECT_EQ(CountLog(QStringLiteral("Error setting stream title on 127.0.0.1:%1%2").arg(fServer.Port()).arg(mount.Path)),
              0);
}

class IcecastOggTitleIntegration : public IcecastConnectionIntegration {
protected:
  void ConfigureInstance(IConfiguration& iConfig) override {
    for (int i = 0; i < kVorbisMounts; ++i) AddConnection(iConfig, i, VorbisMount(i), "OggVorbis");
  }
  static QString VorbisMount(int iIndex) { return QStringLiteral("/v%1.ogg").arg(iIndex); }
  // Each connection is one more chance to hit the moment the server takes in the headers.
  static constexpr int kVorbisMounts = 3;
};

// A title set before the streams start goes to each Ogg Vorbis mount only once the server has taken
// in the stream's headers: sent while it was still reading them, the update left the mount serving
// no listener and refusing every later title; sent before them, the mount refused it.
TEST_F(IcecastOggTitleIntegration, ATitleSetBeforeConnectingReachesEachMountOnceItCanTakeIt) {
  fEncoder->GetConnections()->SetStreamTitle(QStringLiteral("Before - Connecting"), true);
  StartStreaming();
  const QString titleError = QStringLiteral("Error setting stream title");
  EXPECT_TRUE(PlayUntil([&] {
    for (int i = 0; i < kVorbisMounts; ++i)
      if (fServer.Title(VorbisMount(i)) != "Before - Connecting") return CountLog(titleError) > 0;
    return true;
  })) << qPrintable(fServer.Diagnostics() + LogLines().join('\n'));
  EXPECT_EQ(CountLog(titleError), 0) << qPrintable(LogLines().join('\n'));
  for (int i = 0; i < kVorbisMounts; ++i) EXPECT_EQ(Probe(VorbisMount(i)), "vorbis,44100,2") << qPrintable(VorbisMount(i));
  fEncoder->GetConnections()->SetStreamTitle(QStringLiteral("After - Connecting"), true);
  for (int i = 0; i < kVorbisMounts; ++i)
    EXPECT_TRUE(PlayUntil([&] { return fServer.Title(VorbisMount(i)) == "After - Connecting"; }))
        << qPrintable(VorbisMount(i) + u' ' + fServer.Title(VorbisMount(i)));
}

class IcecastSharedMountIntegration : public IcecastConnectionIntegration {
protected:
  void ConfigureInstance(IConfiguration& iConfig) override {
    AddConnection(iConfig, 0, "/a.mp3", "MP3");
    AddConnection(iConfig, 1, "/a.mp3", "MP3", {{"Enabled", "off"}});
  }
};

// A second source on a mount in use is refused by the server: it says so and tries again.
TEST_F(IcecastSharedMountIntegration, ASecondSourceIsToldTheMountIsInUseAndRetries) {
  StartStreaming();
  ASSERT_TRUE(PlayUntil([&] { return Connection(0)->GetState() == ecsConnected; })) << qPrintable(LogLines().join('\n'));
  Connection(1)->SetEnabled(true);
  const QString dropped =
      QStringLiteral("Error:Connection dropped by streaming server 127.0.0.1:%1/a.mp3, other source active?")
          .arg(fServer.Port());
  EXPECT_TRUE(PlayUntil([&] { return CountLog(dropped) >= 2; })) << qPrintable(LogLines().join('\n'));
  EXPECT_EQ(Connection(1)->GetState(), ecsConnecting);
  EXPECT_EQ(Connection(0)->GetState(), ecsConnected);
}

class IcecastEncoderDeathIntegration : public IcecastConnectionIntegration {
protected:
  void ConfigureInstance(IConfiguration& iConfig) override {
    // The encoder is lame behind a shell that tells its process ID, so that the test can end it.
    fPidFile = TempPath("lame.pid");
    AddConnection(iConfig, 0, "/a.mp3", "Custom",
                  {{"MIMEType", "audio/mpeg"},
                   {"EncoderOptions",
                    QStringLiteral("sh -c \"echo $$ > '%1'; exec lame -r -s 44.1 -b 128 - -\"").arg(fPidFile)}});
  }
  QString fPidFile;
};

// An encoder that dies is noticed at once; the connection reconnects after ReconnectDelay.
TEST_F(IcecastEncoderDeathIntegration, AKilledEncoderIsRestarted) {
  StartStreaming();
  ASSERT_TRUE(PlayUntil([&] { return Connection(0)->GetState() == ecsConnected && QFile::exists(fPidFile); }))
      << qPrintable(LogLines().join('\n'));
  QFile pidFile(fPidFile);
  ASSERT_TRUE(PlayUntil([&] {
    pidFile.open(QIODevice::ReadOnly);
    const bool complete = pidFile.readAll().endsWith('\n');
    pidFile.close();
    return complete;
  }));
  pidFile.open(QIODevice::ReadOnly);
  const pid_t lame = pid_t(pidFile.readAll().trimmed().toInt());
  pidFile.close();
  ASSERT_GT(lame, 0);
  QFile::remove(fPidFile);
  ASSERT_EQ(::kill(lame, SIGKILL), 0);
  EXPECT_TRUE(PlayUntil([&] { return CountLog("Error:Encoder process died") >= 1; }))
      << qPrintable(LogLines().join('\n'));
  EXPECT_TRUE(PlayUntil([&] { return CountLog("Lost encoder connection: error code 1. Reconnect in 2 seconds.") == 1; }))
      << qPrintable(LogLines().join('\n'));
  EXPECT_TRUE(PlayUntil([&] { return CountLog("Encoder established connection to") == 2 && QFile::exists(fPidFile); }))
      << qPrintable(LogLines().join('\n'));
  EXPECT_EQ(Connection(0)->GetState(), ecsConnected);
}

class IcecastListenersIntegration : public IcecastConnectionIntegration {
protected:
  void ConfigureInstance(IConfiguration& iConfig) override {
    AddConnection(iConfig, 0, "/a.mp3", "MP3");
    // A connection that only counts: the administrator's login, no stream of its own.
    AddConnection(iConfig, 1, "/a.mp3", "MP3", {{"NoStreaming", "on"}, {"User", "admin"}});
    iConfig.WritePassword("encoder", "Connection1", "Password", "admin-secret");
  }
};

// The listener count is the server's: two curl listeners on the mount make it 2.
TEST_F(IcecastListenersIntegration, TheListenerCountIsTheServers) {
  StartStreaming();
  ASSERT_TRUE(PlayUntil([&] { return fServer.MountUp("/a.mp3"); })) << qPrintable(LogLines().join('\n'));
  EXPECT_EQ(Connection(1)->GetState(), ecsConnected);
  QProcess listeners[2];
  for (QProcess& listener : listeners) {
    EndWithTheTest(listener);
    listener.start("curl", {"-s", "-o", "/dev/null", fServer.ServerURL() + "/a.mp3"});
  }
  EXPECT_TRUE(PlayUntil([&] { return Connection(1)->GetListeners() == 2; }))
      << Connection(1)->GetListeners() << qPrintable(LogLines().join('\n'));
}

// A connection that streams nothing still sets the title of the mount another source feeds.
TEST_F(IcecastListenersIntegration, AConnectionThatOnlyCountsSetsTheMountsTitle) {
  StartStreaming();
  ASSERT_TRUE(PlayUntil([&] { return fServer.MountUp("/a.mp3") && Connection(1)->GetState() == ecsConnected; }))
      << qPrintable(LogLines().join('\n'));
  Connection(1)->SetStreamTitle(QStringLiteral("Counted - Only"), true);
  EXPECT_TRUE(PlayUntil([&] { return fServer.Title("/a.mp3") == "Counted - Only"; }))
      << qPrintable(fServer.Title("/a.mp3") + u'\n' + LogLines().join('\n'));
  EXPECT_EQ(CountLog("Error setting stream title"), 0) << qPrintable(LogLines().join('\n'));
}
