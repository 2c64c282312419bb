#include "support/TestSoundServers.h"

#include "support/TestProcesses.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QUuid>

#include <jack/jack.h>

#include <chrono>

namespace {
// Real servers start in real time; a generous bound keeps a loaded CI machine from failing.
constexpr auto kSoundServerStartLimit = std::chrono::seconds(10);

template <class TPredicate>
bool SoundServerUp(QProcess& iProcess, TPredicate iReady) {
  const auto deadline = std::chrono::steady_clock::now() + kSoundServerStartLimit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (iReady()) return true;
    // Waiting on the process (not sleeping) lets QProcess see its end without an event loop, so a
    // server that gave up is reported at once, with its output.
    if (iProcess.state() == QProcess::NotRunning || iProcess.waitForFinished(20)) return false;
  }
  return false;
}

void StopSoundServer(QProcess& iProcess) {
  if (iProcess.state() == QProcess::NotRunning) return;
  iProcess.terminate();
  if (!iProcess.waitForFinished(5000)) {
    iProcess.kill();
    iProcess.waitForFinished(5000);
  }
}
}  // namespace

TPulseTestServer::TPulseTestServer() {
  fSocket = fFolder.filePath(QStringLiteral("native"));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), fFolder.path());
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), fFolder.path());
  env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), fFolder.filePath(QStringLiteral("runtime")));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), fFolder.filePath(QStringLiteral("config")));
  env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  fProcess.setProcessEnvironment(env);
  fProcess.setProcessChannelMode(QProcess::MergedChannels);
  EndWithTheTest(fProcess);
  fProcess.start(QStringLiteral("pulseaudio"),
                 {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                  QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--system=false"),
                  QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"),
                  QStringLiteral("--log-target=stderr"), QStringLiteral("-L"),
                  QStringLiteral("module-null-sink sink_name=null"), QStringLiteral("-L"),
                  QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(fSocket)});
  if (!fProcess.waitForStarted(5000)) {
    fError = QStringLiteral("pulseaudio did not start: ") + fProcess.errorString();
    return;
  }
  fReady = SoundServerUp(fProcess, [this] { return QFileInfo::exists(fSocket); });
  if (!fReady) fError = QStringLiteral("pulseaudio did not come up: ") + QString::fromUtf8(fProcess.readAll());
}

TPulseTestServer::~TPulseTestServer() { StopSoundServer(fProcess); }

void TPulseTestServer::Stop() { StopSoundServer(fProcess); }

TJackTestServer::TJackTestServer(int iSampleRate, int iPeriodFrames, int iPorts)
    : fName(QStringLiteral("trevalon-%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12))) {
  fProcess.setProcessChannelMode(QProcess::MergedChannels);
  EndWithTheTest(fProcess);
  fProcess.start(
      QStringLiteral("jackd"),
      {QStringLiteral("-n"), fName, QStringLiteral("-d"), QStringLiteral("dummy"), QStringLiteral("-r"),
       QString::number(iSampleRate), QStringLiteral("-p"), QString::number(iPeriodFrames),
       QStringLiteral("-C"), QString::number(iPorts), QStringLiteral("-P"), QString::number(iPorts)});
  if (!fProcess.waitForStarted(5000)) {
    fError = QStringLiteral("jackd did not start: ") + fProcess.errorString();
    return;
  }
  const QByteArray name = fName.toUtf8();
  fReady = SoundServerUp(fProcess, [&name] {
    jack_status_t status;
    jack_client_t* probe = jack_client_open(
        "probe", static_cast<jack_options_t>(JackNoStartServer | JackServerName), &status,
        name.constData());
    if (!probe) return false;
    jack_client_close(probe);
    return true;
  });
  if (!fReady) fError = QStringLiteral("jackd did not come up: ") + QString::fromUtf8(fProcess.readAll());
}

TJackTestServer::~TJackTestServer() { StopSoundServer(fProcess); }

void TJackTestServer::Stop() { StopSoundServer(fProcess); }
