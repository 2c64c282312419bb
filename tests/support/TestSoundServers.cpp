#include "support/TestSoundServers.h"

#include "support/TestProcesses.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QUuid>

#include <jack/jack.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/sem.h>
#include <unistd.h>

namespace {
// Real servers start in real time; a generous bound keeps a loaded CI machine from failing.
constexpr auto kSoundServerStartLimit = std::chrono::seconds(30);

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

// The registry's lock: a System V semaphore under JACK's key, taken as JACK takes it.
class TJackRegistryLock {
public:
  TJackRegistryLock() : fSemaphore(::semget(0x282929, 1, 0)) {
    sembuf take{0, -1, SEM_UNDO};
    fHeld = fSemaphore >= 0 && ::semop(fSemaphore, &take, 1) == 0;
  }
  ~TJackRegistryLock() {
    sembuf give{0, 1, SEM_UNDO};
    if (fHeld) ::semop(fSemaphore, &give, 1);
  }
  bool Held() const { return fHeld; }

private:
  int fSemaphore;
  bool fHeld = false;
};

// jackd keeps a slot in the machine's registry of JACK servers ("/dev/shm/jack-shm-registry": a
// header of six 32-bit fields, the first the magic number, the fifth the size of the header, then
// eight slots of a 32-bit process ID and the server's name). It frees its slot at a clean exit,
// and the slot of a dead server only for a server of the same name; one that ends without that
// (stopped while a client is still connected, crashed, killed) leaves its slot taken, and once the
// eight are taken no JACK server starts on the machine any more. Our servers have names of their
// own, so the slots of those that ended are freed here.
void FreeEndedJackServerSlots() {
  constexpr int kSlots = 8;
  constexpr std::uint32_t kMagic = 0x4A41434B;  // "JACK"
  const TJackRegistryLock lock;
  QFile registry(QStringLiteral("/dev/shm/jack-shm-registry"));
  if (!lock.Held() || !registry.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) || registry.size() < 24)
    return;
  const qint64 size = registry.size();
  uchar* data = registry.map(0, size);
  if (!data) return;
  std::uint32_t magic, headerBytes;
  std::memcpy(&magic, data, sizeof(magic));
  std::memcpy(&headerBytes, data + 16, sizeof(headerBytes));
  const qint64 slotBytes = (qint64(headerBytes) - 24) / kSlots;
  for (int slot = 0; magic == kMagic && slotBytes >= 8 && headerBytes <= size && slot < kSlots; ++slot) {
    uchar* entry = data + 24 + slot * slotBytes;
    std::int32_t pid;
    std::memcpy(&pid, entry, sizeof(pid));
    const QByteArray name(reinterpret_cast<const char*>(entry) + 4, int(slotBytes) - 4);
    QFile command(QStringLiteral("/proc/%1/comm").arg(pid));
    const bool running = command.open(QIODevice::ReadOnly) && command.readAll().startsWith("jackd");
    if (pid > 0 && name.contains(":trevalon-") && !running) std::memset(entry, 0, std::size_t(slotBytes));
  }
  registry.unmap(data);
}

// Takes (or gives back) the machine's lock on test JACK servers. The servers of one process share
// it: a test may start a second server before the first has ended.
void HoldJackServersOfThisMachine(bool iHold) {
  static std::mutex mutex;
  static int holders = 0;
  static int file = -1;
  std::lock_guard guard(mutex);
  if (!iHold) {
    if (--holders == 0 && file >= 0) {
      ::close(file);
      file = -1;
    }
    return;
  }
  if (holders++ > 0) return;
  file = ::open("/tmp/trevalon-test-jackd.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (file >= 0)
    while (::flock(file, LOCK_EX) != 0 && errno == EINTR) {
    }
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

TPulseTestServer::TPulseTestServer()
    : fLog(QStringLiteral("pulseaudio"), fFolder.filePath(QStringLiteral("pulseaudio.log")),
           [this] { return ProcessState(fProcess); }) {
  fSocket = fFolder.filePath(QStringLiteral("native"));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), fFolder.path());
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), fFolder.path());
  env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), fFolder.filePath(QStringLiteral("runtime")));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), fFolder.filePath(QStringLiteral("config")));
  env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  fProcess.setProcessEnvironment(env);
  fProcess.setProcessChannelMode(QProcess::MergedChannels);
  fProcess.setStandardOutputFile(fFolder.filePath(QStringLiteral("pulseaudio.log")));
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
  if (!fReady)
    fError = QStringLiteral("pulseaudio did not come up: ") +
             TServerLog::Tail(fFolder.filePath(QStringLiteral("pulseaudio.log")));
}

TPulseTestServer::~TPulseTestServer() {
  StopSoundServer(fProcess);
  fFolder.setAutoRemove(!fLog.KeepAfterFailure());
}

void TPulseTestServer::Stop() { StopSoundServer(fProcess); }

TJackTestServer::TJackTestServer(int iSampleRate, int iPeriodFrames, int iPorts)
    : fName(QStringLiteral("trevalon-%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12))),
      fLog(QStringLiteral("jackd"), fFolder.filePath(QStringLiteral("jackd.log")),
           [this] { return ProcessState(fProcess); }) {
  HoldJackServersOfThisMachine(true);
  FreeEndedJackServerSlots();
  fProcess.setProcessChannelMode(QProcess::MergedChannels);
  // Into a file: jackd writes a line for every cycle a loaded machine made it miss, and a pipe that
  // nobody reads fills up, after which the server, blocked in that write, answers no client.
  fProcess.setStandardOutputFile(fFolder.filePath(QStringLiteral("jackd.log")));
  EndWithTheTest(fProcess);
  fProcess.start(
      QStringLiteral("jackd"),
      // A client that a loaded machine keeps from its cycle for long is not thrown out: the server's
      // own limit, 500 ms, is what a busy CI machine exceeds now and then (4 s stays below the
      // watchdog of a real-time server).
      {QStringLiteral("-n"), fName, QStringLiteral("-t"), QStringLiteral("4000"), QStringLiteral("-d"),
       QStringLiteral("dummy"), QStringLiteral("-r"),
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
  if (!fReady)
    fError = QStringLiteral("jackd did not come up: ") +
             TServerLog::Tail(fFolder.filePath(QStringLiteral("jackd.log")));
}

TJackTestServer::~TJackTestServer() {
  Stop();
  fFolder.setAutoRemove(!fLog.KeepAfterFailure());
  HoldJackServersOfThisMachine(false);
}

void TJackTestServer::Stop() {
  StopSoundServer(fProcess);
  FreeEndedJackServerSlots();
}
