// The air chain under load, as a station runs it, each case beside its peer at equal settings,
// interleaved, TREVALON_BENCH_ROUNDS (2) rounds:
// - Gaps: the program plays a playlist of 12-second tones (1 kHz and 1.5 kHz in turn, each starting
//   the next at its Start Next half a second before its end) in automation into a PulseAudio null
//   sink, on its defaults, while busy loops at normal priority, twice as many as the cores it may
//   run on (its affinity), keep every core busy. The sink's monitor is recorded (parec, half a second of buffer) and every run of 5 ms
//   or more of silence between the first and the last sound counts as a gap. In the same round the
//   program plays the same playlist on the ALSA "default" device (through the same server), and
//   paplay plays a tone of the same length with a 40 ms latency (--latency-msec=40) into the sink.
//   Reported: gaps and their silence, the underruns the program logged, the buffer it logged for the
//   device, and the server's latency of each stream (pactl, mid-run).
// - Latency: from the start command to the first non-silent sample heard, calm and under the busy
//   loops: "PLAYER 1-1 START" and "CARTWALL 1 START" sent over the REST remote on loopback to an
//   idle program on its defaults, on the sink and on ALSA's "default" device, the sink's monitor
//   read by parec with 10 ms fragments and each sample's arrival time taken; beside it paplay
//   --latency-msec=40 and Liquidsoap (output.pulseaudio), which take no start command: their first
//   sound from their process start ("process") and the latency the server reports for their stream
//   ("stream", buffer and sink), the least a start command in them would wait.
// - The program then plays the playlist on a JACK dummy server (44.1 kHz, 256-frame periods)
//   through the multichannel driver's first pair, its ports recorded by a JACK client of the bench
//   (what reaches the dummy's playback ports), with JACK's playback latency of its ports, and its
//   start latency is taken the same way from the recorder's process callback.
//
// TREVALON_BENCH_SECONDS sets the length of each gap run (150); TREVALON_BENCH_BUFFER writes the
// device's "BufferSize" (ms) into the station's configuration (unset: the default);
// TREVALON_BENCH_BUILD adds that many compile loops to the hogs (a build beside them);
// TREVALON_BENCH_BEFORE names another build of the program that plays the same station on the same
// sink in each round (column "before", and "pulse before" and "jack before" among the start
// latencies), so that a change is measured side by side under one load;
// TREVALON_BENCH_JACK=0 leaves out the JACK runs, TREVALON_BENCH_PULSE=0 the PulseAudio runs,
// TREVALON_BENCH_SINK=0 the program's gap runs on the sink (ALSA's "default" device and paplay
// stay), TREVALON_BENCH_LATENCY=0 the start latencies.
#include "BenchHogs.h"
#include "modules/REST/RESTTestClient.h"
#include "support/TestSoundServers.h"

#include "modules/REST/TSimpleAuthAdministration.h"
#include "modules/REST/TSimpleAuthManager.h"

#include <jack/jack.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kRate = 44100;
constexpr double kToneSeconds = 12.0;
constexpr double kSegueSeconds = 11.5;
constexpr int kGapFrames = kRate * 5 / 1000;

struct TRun {
  int Gaps = 0;
  int GapsAtSegues = 0;  // within 100 ms of a Start Next
  double SilentSeconds = 0;
  double LongestGapMs = 0;
  double ServerLatencyMs = -1;
  double ServerBufferMs = -1;  // of it, the stream's buffer in the server (what carries over our holds)
  QString Log;
};

bool MakeTone(const QString& iPath, int iFrequency, double iSeconds) {
  return QProcess::execute(QStringLiteral("ffmpeg"),
                           {"-v", "error", "-y", "-f", "lavfi", "-i",
                            QStringLiteral("sine=frequency=%1:duration=%2:sample_rate=%3")
                                .arg(iFrequency)
                                .arg(iSeconds)
                                .arg(kRate),
                            "-ac", "2", iPath}) == 0;
}

// Gaps of 5 ms or more between the first and the last sound of a raw float32 stereo recording.
void CountGaps(const QByteArray& iRecording, TRun& ioRun) {
  const auto* samples = reinterpret_cast<const float*>(iRecording.constData());
  const qsizetype frames = iRecording.size() / qsizetype(2 * sizeof(float));
  qsizetype first = -1, last = -1;
  for (qsizetype f = 0; f < frames; ++f)
    if (std::fabs(samples[2 * f]) > 0.01f) {
      if (first < 0) first = f;
      last = f;
    }
  qsizetype run = 0;
  for (qsizetype f = first; first >= 0 && f <= last; ++f) {
    if (std::fabs(samples[2 * f]) < 0.01f) {
      ++run;
      continue;
    }
    if (run >= kGapFrames) {
      ++ioRun.Gaps;
      const double intoItem = std::fmod(double(f - run - first) / kRate, kSegueSeconds);
      if (intoItem < 0.1 || intoItem > kSegueSeconds - 0.1) ++ioRun.GapsAtSegues;
      ioRun.SilentSeconds += double(run) / kRate;
      ioRun.LongestGapMs = std::max(ioRun.LongestGapMs, run * 1000.0 / kRate);
    }
    run = 0;
  }
}

// The server's buffer and sink latency of the first stream playing into the sink, and of it the
// buffer alone.
std::pair<double, double> ServerLatencyMs(const QString& iServer) {
  QProcess pactl;
  pactl.start(QStringLiteral("pactl"), {"-s", iServer, "list", "sink-inputs"});
  pactl.waitForFinished(10000);
  const QString text = QString::fromUtf8(pactl.readAllStandardOutput());
  const auto buffer = QRegularExpression(QStringLiteral("Buffer Latency: (\\d+) usec")).match(text);
  const auto sink = QRegularExpression(QStringLiteral("Sink Latency: (\\d+) usec")).match(text);
  if (!buffer.hasMatch() || !sink.hasMatch()) return {-1, -1};
  return {(buffer.captured(1).toDouble() + sink.captured(1).toDouble()) / 1000.0,
          buffer.captured(1).toDouble() / 1000.0};
}

std::int64_t SteadyNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// What the listener hears: started before the player, read while it plays.
struct TRecorder {
  std::function<QByteArray()> Take;
  std::function<std::pair<double, double>()> LatencyMs;  // the whole latency, and the server's buffer
  std::function<void()> Stop;
};

// The monitor of the private PulseAudio server's null sink, through parec.
class TPulseRecorder {
public:
  explicit TPulseRecorder(const QString& iServer) : fServer(iServer) {
    fProcess.start(QStringLiteral("parec"), {"-s", iServer, "-d", "null.monitor", "--format=float32le",
                                             "--rate=44100", "--channels=2", "--raw", "--latency-msec=500"});
    fProcess.waitForStarted();
  }
  TRecorder Recorder() {
    return {[this] { return fProcess.readAllStandardOutput(); }, [this] { return ServerLatencyMs(fServer); },
            [this] {
              fProcess.terminate();
              fProcess.waitForFinished();
            }};
  }

private:
  QString fServer;
  QProcess fProcess;
};

// A client of the JACK server with two inputs, connected to the first two output ports of any
// other client but the server's own once they appear; its process callback copies them into room
// reserved beforehand.
class TJackRecorder {
public:
  TJackRecorder(const QString& iServer, double iSeconds) : fSamples(std::size_t((iSeconds + 30) * kRate) * 2) {
    jack_status_t status;
    fClient = jack_client_open("airchain-recorder", static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                               &status, iServer.toUtf8().constData());
    if (!fClient) return;
    for (int c = 0; c < 2; ++c)
      fPorts[c] = jack_port_register(fClient, c ? "in_2" : "in_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(fClient, &TJackRecorder::Process, this);
    jack_activate(fClient);
  }
  ~TJackRecorder() {
    if (fClient) jack_client_close(fClient);
  }
  bool IsOpen() const { return fClient != nullptr; }
  TRecorder Recorder() {
    return {[this] { return Take(); }, [this] { return std::pair(LatencyMs(), -1.0); }, [] {}};
  }
  // The first sound that reaches the ports after the call, once it came.
  void Arm() {
    Connect();
    fSoundAt.store(0, std::memory_order_relaxed);
    fArmed.store(true, std::memory_order_release);
  }
  std::int64_t SoundAt() const { return fSoundAt.load(std::memory_order_acquire); }
  // Nanoseconds since the last sound reached the ports.
  std::int64_t QuietFor() const {
    const std::int64_t last = fLastSound.load(std::memory_order_acquire);
    return last == 0 ? SteadyNanoseconds() : SteadyNanoseconds() - last;
  }
  void Connect() {
    if (fSource[0].size() > 0) return;
    const char** ports = jack_get_ports(fClient, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
    QStringList found;
    for (const char** port = ports; port && *port; ++port) {
      const QString name = QString::fromUtf8(*port);
      if (!name.startsWith(QLatin1String("system:")) && !name.startsWith(QLatin1String("airchain-recorder:")))
        found.append(name);
    }
    jack_free(ports);
    if (found.size() < 2) return;
    for (int c = 0; c < 2; ++c) {
      fSource[c] = found[c].toUtf8();
      jack_connect(fClient, fSource[c].constData(), jack_port_name(fPorts[c]));
    }
  }

private:
  static int Process(jack_nframes_t iFrames, void* iSelf) {
    auto& self = *static_cast<TJackRecorder*>(iSelf);
    const auto* left = static_cast<const float*>(jack_port_get_buffer(self.fPorts[0], iFrames));
    const auto* right = static_cast<const float*>(jack_port_get_buffer(self.fPorts[1], iFrames));
    std::size_t used = self.fWritten.load(std::memory_order_relaxed);
    for (jack_nframes_t f = 0; f < iFrames && used + 2 <= self.fSamples.size(); ++f, used += 2) {
      self.fSamples[used] = left[f];
      self.fSamples[used + 1] = right[f];
    }
    self.fWritten.store(used, std::memory_order_release);
    for (jack_nframes_t f = 0; f < iFrames; ++f)
      if (std::fabs(left[f]) > 0.01f) {
        // This cycle's buffer is heard from the cycle's start on.
        const std::int64_t at = SteadyNanoseconds() + std::int64_t(f) * 1'000'000'000 / kRate;
        self.fLastSound.store(at, std::memory_order_release);
        if (self.fArmed.exchange(false, std::memory_order_acq_rel)) self.fSoundAt.store(at, std::memory_order_release);
        break;
      }
    return 0;
  }
  QByteArray Take() {
    Connect();
    const std::size_t written = fWritten.load(std::memory_order_acquire);
    QByteArray taken(reinterpret_cast<const char*>(fSamples.data() + fTaken),
                     qsizetype((written - fTaken) * sizeof(float)));
    fTaken = written;
    return taken;
  }
  double LatencyMs() {
    if (fSource[0].isEmpty()) return -1;
    jack_port_t* port = jack_port_by_name(fClient, fSource[0].constData());
    if (!port) return -1;
    jack_latency_range_t range{};
    jack_port_get_latency_range(port, JackPlaybackLatency, &range);
    return range.max * 1000.0 / jack_get_sample_rate(fClient);
  }

  jack_client_t* fClient = nullptr;
  jack_port_t* fPorts[2] = {};
  QByteArray fSource[2];
  std::vector<float> fSamples;
  std::atomic<std::size_t> fWritten{0};
  std::size_t fTaken = 0;
  std::atomic<bool> fArmed{false};
  std::atomic<std::int64_t> fSoundAt{0};
  std::atomic<std::int64_t> fLastSound{0};
};

// The null sink's monitor read with 10 ms fragments on a thread of its own, which notes when the
// first sound after Arm arrived (the arrival of its fragment less the frames after it there).
class TPulseArrival {
public:
  explicit TPulseArrival(const QString& iServer) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    const QByteArray server = iServer.toUtf8();
    const char* arguments[] = {"parec", "-s", server.constData(), "-d", "null.monitor", "--format=float32le",
                               "--rate=44100", "--channels=2", "--raw", "--latency-msec=10", nullptr};
    if (posix_spawnp(&fPid, "parec", &actions, nullptr, const_cast<char* const*>(arguments), environ) != 0) fPid = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    fPipe = pipeEnds[0];
    fReader = std::thread([this] { Read(); });
  }
  ~TPulseArrival() {
    if (fPid > 0) ::kill(fPid, SIGTERM);
    if (fReader.joinable()) fReader.join();
    if (fPid > 0) ::waitpid(fPid, nullptr, 0);
    if (fPipe >= 0) ::close(fPipe);
  }
  void Arm() {
    fSoundAt.store(0, std::memory_order_relaxed);
    fArmed.store(true, std::memory_order_release);
  }
  std::int64_t SoundAt() const { return fSoundAt.load(std::memory_order_acquire); }
  // Nanoseconds since the last sound (0 while sound comes).
  std::int64_t QuietFor() const {
    const std::int64_t last = fLastSound.load(std::memory_order_acquire);
    return last == 0 ? SteadyNanoseconds() : SteadyNanoseconds() - last;
  }

private:
  void Read() {
    std::vector<float> block(441 * 2);
    for (;;) {
      const ssize_t got = ::read(fPipe, block.data(), block.size() * sizeof(float));
      if (got <= 0) return;
      const std::int64_t now = SteadyNanoseconds();
      const auto frames = std::size_t(got) / (2 * sizeof(float));
      for (std::size_t f = 0; f < frames; ++f) {
        if (std::fabs(block[2 * f]) <= 0.01f) continue;
        fLastSound.store(now, std::memory_order_release);
        if (fArmed.load(std::memory_order_acquire)) {
          fSoundAt.store(now - std::int64_t(frames - f) * 1'000'000'000 / kRate, std::memory_order_release);
          fArmed.store(false, std::memory_order_relaxed);
        }
      }
    }
  }

  pid_t fPid = 0;
  int fPipe = -1;
  std::thread fReader;
  std::atomic<bool> fArmed{false};
  std::atomic<std::int64_t> fSoundAt{0};
  std::atomic<std::int64_t> fLastSound{0};
};

// Waits (at most 20 s) until iSoundAt gives a time; the milliseconds from iFrom to it, -1 when
// nothing was heard.
double MillisecondsUntilSound(const std::function<std::int64_t()>& iSoundAt, std::int64_t iFrom) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (iSoundAt() == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return iSoundAt() == 0 ? -1 : double(iSoundAt() - iFrom) / 1e6;
}

// The program on a station with the REST remote on loopback, idle, a tone loaded into player 1-1
// and into cart 1; commands are sent as the user "studio".
class TRemoteProgram {
public:
  TRemoteProgram(const QString& iProgramFile, const QString& iRoot, const QString& iTone, const QString& iList,
                 const QProcessEnvironment& iEnvironment) {
    fProgram.setProcessEnvironment(iEnvironment);
    // Into a file: a pipe nobody reads while the starts are measured would stall the program's log.
    fLogFile = iRoot + QStringLiteral("/program.log");
    fProgram.setProcessChannelMode(QProcess::MergedChannels);
    fProgram.setStandardOutputFile(fLogFile);
    fProgram.start(iProgramFile,
                   {"-rootfolder", iRoot, "-mode", "selftest",
                    QStringLiteral("PLAYLIST 1 LOAD %1;CARTWALL 1 LOAD %2;SLEEP 600000").arg(iList, iTone)});
    int port = 0;
    const QRegularExpression listening(QStringLiteral("REST remote listening on HTTP port (\\d+)"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (port == 0 && !fProgram.waitForFinished(50) && std::chrono::steady_clock::now() < deadline)
      if (const auto match = listening.match(Log()); match.hasMatch()) port = match.captured(1).toInt();
    if (port == 0) return;
    fBase = QStringLiteral("http://127.0.0.1:%1").arg(port);
    const TTestHTTPReply reply =
        PerformTestRequest(FormPost(fBase + "/auth/token", "grant_type=password&username=studio&password=pw"));
    fToken = QJsonDocument::fromJson(reply.Body).object().value(QStringLiteral("access_token")).toString();
  }
  ~TRemoteProgram() {
    fProgram.terminate();
    if (!fProgram.waitForFinished(30000)) fProgram.kill();
    fProgram.waitForFinished(-1);
  }
  bool IsReady() const { return !fToken.isEmpty(); }
  QString Log() const {
    QFile log(fLogFile);
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
  }
  bool Execute(const QString& iCommand) {
    TTestHTTPRequest request = FormPost(fBase + "/execute", "command=" + QUrl::toPercentEncoding(iCommand));
    request.Headers.append(BearerHeader(fToken));
    return PerformTestRequest(request).Status == 200;
  }

private:
  QProcess fProgram;
  QString fLogFile;
  QString fBase;
  QString fToken;
};

// Writes the REST remote's settings and its user into the station.
void AddRemote(const QString& iRoot) {
  QFile remote(iRoot + QStringLiteral("/config/remote.ini"));
  remote.open(QIODevice::WriteOnly);
  remote.write("[Remote0]\r\nType=REST\r\nServerMode=HTTP\r\nPort=0\r\nBindAddress=127.0.0.1\r\n");
  remote.close();
  TSimpleAuthManager store(iRoot + QStringLiteral("/config/auth.db"), QStringLiteral("RESTRemote"));
  TSimpleAuthAdministration(store).SaveUser({0, "studio", "", true, "ExecuteCommand"}, QStringLiteral("pw"));
}

struct TStartLatency {
  double Player = -1;
  double Cart = -1;
};

// From "PLAYER 1-1 START" and "CARTWALL 1 START" to the first sound (iArm resets the watch, iSoundAt
// reads it, iQuiet says whether the output went quiet again).
TStartLatency MeasureStarts(TRemoteProgram& ioProgram, const std::function<void()>& iArm,
                            const std::function<std::int64_t()>& iSoundAt, const std::function<bool()>& iQuiet) {
  TStartLatency latency;
  if (!ioProgram.IsReady()) return latency;
  // The loaded items are prepared meanwhile, as a presenter's are before the start.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const auto measure = [&](const QString& iStart, const QString& iStop) {
    iArm();
    const std::int64_t from = SteadyNanoseconds();
    if (!ioProgram.Execute(iStart)) return -1.0;
    const double ms = MillisecondsUntilSound(iSoundAt, from);
    ioProgram.Execute(iStop);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!iQuiet() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return ms;
  };
  latency.Player = measure(QStringLiteral("PLAYER 1-1 START"), QStringLiteral("PLAYER 1-1 STOP"));
  latency.Cart = measure(QStringLiteral("CARTWALL 1 START"), QStringLiteral("CARTWALL 1 STOP"));
  return latency;
}

// A peer's first sound from its process start (its start-up included: a peer has no start command),
// and the latency the server reports for its stream a second later (buffer and sink): what a start
// command in the peer would wait for at least.
std::pair<double, double> PeerStartMs(TPulseArrival& ioArrival, const QString& iServer, const QString& iProgram,
                                      const QStringList& iArguments, const QProcessEnvironment& iEnvironment) {
  QProcess peer;
  peer.setProcessEnvironment(iEnvironment);
  ioArrival.Arm();
  const std::int64_t from = SteadyNanoseconds();
  peer.start(iProgram, iArguments);
  const double ms = MillisecondsUntilSound([&] { return ioArrival.SoundAt(); }, from);
  peer.waitForFinished(1000);
  const double stream = ServerLatencyMs(iServer).first;
  peer.terminate();
  if (!peer.waitForFinished(30000)) peer.kill();
  peer.waitForFinished(-1);
  return {ms, stream};
}

double Median(std::vector<double> iValues) {
  std::erase_if(iValues, [](double iValue) { return iValue < 0; });
  if (iValues.empty()) return -1;
  std::sort(iValues.begin(), iValues.end());
  const std::size_t middle = iValues.size() / 2;
  return iValues.size() % 2 ? iValues[middle] : (iValues[middle - 1] + iValues[middle]) / 2;
}

// Compile loops beside the hogs (TREVALON_BENCH_BUILD, 0 by default).
int BuildLoops() {
  const char* loops = std::getenv("TREVALON_BENCH_BUILD");
  return loops ? std::atoi(loops) : 0;
}

// Records while iPlayer plays, under the hogs; iPlayer is started by the call.
TRun Measure(const TRecorder& iRecorder, QProcess& iPlayer, const QString& iProgram, const QStringList& iArguments,
             double iSeconds) {
  TRun run;
  {
    // The hogs go first at the end: the compile loops end only once their current compile has,
    // which beside the hogs took minutes.
    TBuildLoad build(BuildLoops());
    THogs hogs(2 * BenchUsableCores());
    iPlayer.start(iProgram, iArguments);
    QByteArray recording;
    const auto halfway = std::chrono::steady_clock::now() + std::chrono::duration<double>(iSeconds / 2);
    while (!iPlayer.waitForFinished(200)) {
      recording += iRecorder.Take();
      if (run.ServerLatencyMs < 0 && std::chrono::steady_clock::now() > halfway)
        std::tie(run.ServerLatencyMs, run.ServerBufferMs) = iRecorder.LatencyMs();
    }
    recording += iRecorder.Take();
    iRecorder.Stop();
    recording += iRecorder.Take();
    CountGaps(recording, run);
  }
  run.Log = QString::fromUtf8(iPlayer.readAllStandardError());
  return run;
}

// The last count the program logged of a device's underruns or source stalls (iWhat, a pattern
// whose first group is the count).
QString LastLoggedCount(const TRun& iRun, const QString& iDevice, const QString& iWhat) {
  const auto counts =
      QRegularExpression(QStringLiteral("Audio device %1: %2").arg(QRegularExpression::escape(iDevice), iWhat))
          .globalMatch(iRun.Log);
  QString count = QStringLiteral("0");
  for (auto match = counts; match.hasNext();) count = match.next().captured(1);
  return count;
}

// The program's underruns and source stalls of a device, whether its threads ran at real-time
// priority, and the line of the device's opening.
QString ProgramFacts(const TRun& iRun, const QString& iDevice) {
  const auto opened =
      QRegularExpression(QStringLiteral("Audio device %1 opened: [^\\n]*").arg(QRegularExpression::escape(iDevice)))
          .match(iRun.Log);
  const bool realtime = !iRun.Log.contains(QStringLiteral("Audio threads run at normal priority"));
  return QStringLiteral("underruns %1 (%2 in the server, the device asked after up to %6 ms), source stalls %3, "
                        "%4, %5")
      .arg(LastLoggedCount(iRun, iDevice, QStringLiteral("(\\d+) underruns")),
           LastLoggedCount(iRun, iDevice, QStringLiteral("\\d+ underruns, .*\\((\\d+) of them")),
           LastLoggedCount(iRun, iDevice, QStringLiteral("(\\d+) source stalls")),
           realtime ? QStringLiteral("real-time") : QStringLiteral("normal priority"),
           opened.hasMatch() ? opened.captured(0) : QStringLiteral("(not opened)"),
           LastLoggedCount(iRun, iDevice, QStringLiteral("\\d+ underruns, .*after up to (\\d+) ms")));
}

void Report(const char* iName, const TRun& iRun, const QString& iExtra) {
  std::printf("%-10s gaps %4d (%d at segues)  silence %7.3f s  longest %7.1f ms  server latency %7.1f ms "
              "(buffer %.1f ms)  %s\n",
              iName, iRun.Gaps, iRun.GapsAtSegues, iRun.SilentSeconds, iRun.LongestGapMs, iRun.ServerLatencyMs,
              iRun.ServerBufferMs, qPrintable(iExtra));
}

}  // namespace

// A station in iRoot whose players of playlist 1 and carts play on iDevice (with "[ASIO Device 0]"
// switched on for JACK), with the REST remote; TREVALON_BENCH_BUFFER sets the PulseAudio device's
// buffer.
void MakeStation(const QString& iRoot, const QString& iDevice) {
  QDir().mkpath(iRoot + QStringLiteral("/config"));
  QFile devices(iRoot + QStringLiteral("/config/devices.ini"));
  devices.open(QIODevice::WriteOnly);
  devices.write(QStringLiteral("[Playback]\r\nDefault=%1\r\nPlayer0_0=%1\r\nPlayer0_1=%1\r\n").arg(iDevice).toUtf8());
  devices.close();
  QFile bass(iRoot + QStringLiteral("/config/bass.ini"));
  bass.open(QIODevice::WriteOnly);
  if (const char* buffer = std::getenv("TREVALON_BENCH_BUFFER"))
    bass.write(QByteArray("[WASAPI Playback Device null]\r\nBufferSize=") + buffer + "\r\n");
  if (iDevice.startsWith(QLatin1String("ASIO:"))) bass.write("\r\n[ASIO Device 0]\r\nIgnoreDevice=off\r\n");
  bass.close();
  AddRemote(iRoot);
}

// Liquidsoap playing iTone into the null sink.
QString LiquidsoapScript(const QString& iFolder, const QString& iTone) {
  const QString path = iFolder + QStringLiteral("/tone.liq");
  QFile script(path);
  if (script.open(QIODevice::WriteOnly))
    // Liquidsoap 2.1's settings; it refuses to run as root unless told.
    script.write(QStringLiteral("settings.init.allow_root.set(true)\n"
                                "settings.log.stdout.set(false)\n"
                                "settings.log.file.set(false)\n"
                                "settings.frame.audio.samplerate.set(%1)\n"
                                "output.pulseaudio(fallible=true, single(\"%2\"))\n")
                     .arg(kRate)
                     .arg(iTone)
                     .toUtf8());
  return path;
}

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const double seconds = std::getenv("TREVALON_BENCH_SECONDS") ? std::atof(std::getenv("TREVALON_BENCH_SECONDS"))
                                                               : 150.0;
  const int rounds =
      std::getenv("TREVALON_BENCH_ROUNDS") ? std::max(1, std::atoi(std::getenv("TREVALON_BENCH_ROUNDS"))) : 2;
  const unsigned hogCount = 2 * BenchUsableCores();
  TPulseTestServer pulse;
  if (pulse.Address().isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(pulse.Error()));
    return 1;
  }
  QTemporaryDir folder;
  const QString low = folder.filePath(QStringLiteral("low.wav")), high = folder.filePath(QStringLiteral("high.wav"));
  const QString whole = folder.filePath(QStringLiteral("whole.wav"));
  if (!MakeTone(low, 1000, kToneSeconds) || !MakeTone(high, 1500, kToneSeconds) || !MakeTone(whole, 1000, seconds)) {
    std::fprintf(stderr, "ffmpeg could not make the tones\n");
    return 1;
  }
  QByteArray playlist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Playlist>";
  for (int i = 0; i * kSegueSeconds < seconds + kToneSeconds; ++i)
    playlist += ("<PlaylistItem Class=\"File\"><Filename>" + (i % 2 ? high : low) +
                 "</Filename><Duration>12.000</Duration><Markers><Marker Type=\"StartNext\" Position=\"11.500\"/>"
                 "</Markers></PlaylistItem>")
                    .toUtf8();
  playlist += "</Playlist>";
  QFile list(folder.filePath(QStringLiteral("tones.trp")));
  list.open(QIODevice::WriteOnly);
  list.write(playlist);
  list.close();
  QFile one(folder.filePath(QStringLiteral("one.trp")));
  one.open(QIODevice::WriteOnly);
  one.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Playlist><PlaylistItem Class=\"File\"><Filename>" +
            low.toUtf8() + "</Filename><Duration>12.000</Duration></PlaylistItem></Playlist>");
  one.close();

  // One station per device kind: the sink through the sound server's own interface, ALSA's
  // "default" device (through the same server), the JACK dummy's first pair.
  const QString onSink = folder.filePath(QStringLiteral("sink")), onAlsa = folder.filePath(QStringLiteral("alsa"));
  const QString onJack = folder.filePath(QStringLiteral("jack"));
  MakeStation(onSink, QStringLiteral("WASAPI:null"));
  MakeStation(onAlsa, QStringLiteral("BASS:1"));
  MakeStation(onJack, QStringLiteral("ASIO:0:1/2"));
  const auto commands = [&](const QString& iRoot) {
    return QStringList{"-rootfolder", iRoot, "-mode", "selftest",
                       QStringLiteral("PLAYLIST 1 LOAD %1;AUTOMATION 1 ON;AUTOMATION 1 PLAY;SLEEP %2")
                           .arg(list.fileName())
                           .arg(qRound(seconds * 1000))};
  };
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PULSE_SERVER"), pulse.Address());
  const auto playOnPulse = [&](const QString& iProgram, const QString& iRoot) {
    QProcess program;
    program.setProcessEnvironment(environment);
    TPulseRecorder monitor(pulse.Address());
    return Measure(monitor.Recorder(), program, iProgram, commands(iRoot), seconds);
  };
  const bool withPulse = qEnvironmentVariable("TREVALON_BENCH_PULSE") != QLatin1String("0");
  const bool withJack = qEnvironmentVariable("TREVALON_BENCH_JACK") != QLatin1String("0");
  const bool withSink = qEnvironmentVariable("TREVALON_BENCH_SINK") != QLatin1String("0");
  const bool withLatency = qEnvironmentVariable("TREVALON_BENCH_LATENCY") != QLatin1String("0");
  std::unique_ptr<TJackTestServer> jack;
  if (withJack) {
    jack = std::make_unique<TJackTestServer>(kRate, 256, 2);
    if (jack->Name().isEmpty()) {
      std::fprintf(stderr, "%s\n", qPrintable(jack->Error()));
      return 1;
    }
  }
  QProcessEnvironment jackEnvironment = environment;
  if (jack) jackEnvironment.insert(QStringLiteral("JACK_DEFAULT_SERVER"), jack->Name());
  std::printf("%.0f s each, %d rounds, %u busy loops, %d compile loops\n", seconds, rounds, hogCount, BuildLoops());

  // Gaps under load, the cases interleaved in every round.
  for (int round = 1; round <= rounds; ++round) {
    if (withPulse) {
      if (withSink) {
        const TRun ours = playOnPulse(QStringLiteral(TREVALON_PROGRAM), onSink);
        Report("trevalon", ours, ProgramFacts(ours, QStringLiteral("WASAPI:null")));
      }
      const QString before = qEnvironmentVariable("TREVALON_BENCH_BEFORE");
      if (withSink && !before.isEmpty()) {
        const TRun beforeRun = playOnPulse(before, onSink);
        Report("before", beforeRun, ProgramFacts(beforeRun, QStringLiteral("WASAPI:null")));
      }
      const TRun alsa = playOnPulse(QStringLiteral(TREVALON_PROGRAM), onAlsa);
      Report("alsa", alsa, ProgramFacts(alsa, QStringLiteral("BASS:1")));
      TRun theirs;
      {
        TPulseRecorder monitor(pulse.Address());
        QProcess paplay;
        theirs = Measure(monitor.Recorder(), paplay, QStringLiteral("paplay"),
                         {"-s", pulse.Address(), "-d", "null", "--latency-msec=40", whole}, seconds);
      }
      Report("paplay", theirs, QStringLiteral("--latency-msec=40"));
      std::fflush(stdout);
    }
    if (jack) {
      TRun onJackRun;
      {
        TJackRecorder ports(jack->Name(), seconds);
        if (!ports.IsOpen()) {
          std::fprintf(stderr, "the recorder could not join the JACK server\n");
          return 1;
        }
        QProcess program;
        program.setProcessEnvironment(jackEnvironment);
        onJackRun = Measure(ports.Recorder(), program, QStringLiteral(TREVALON_PROGRAM), commands(onJack), seconds);
      }
      Report("jack", onJackRun, ProgramFacts(onJackRun, QStringLiteral("ASIO:0")));
      std::fflush(stdout);
    }
  }
  if (!withLatency) return 0;

  // Start latency, calm and under the busy loops, the cases interleaved in every round.
  const bool withLiquidsoap = !QStandardPaths::findExecutable(QStringLiteral("liquidsoap")).isEmpty();
  if (!withLiquidsoap) std::fprintf(stderr, "liquidsoap is not installed (scripts/install-deps): its column stays empty\n");
  const QString liquidsoap = LiquidsoapScript(folder.path(), low);
  for (const bool loaded : {false, true}) {
    std::map<QString, std::vector<double>> results;
    std::unique_ptr<THogs> hogs;
    if (loaded) hogs = std::make_unique<THogs>(hogCount);
    for (int round = 1; round <= rounds; ++round) {
      if (withPulse) {
        TPulseArrival arrival(pulse.Address());
        std::vector<std::tuple<QString, QString, QString>> cases{
            {QStringLiteral("pulse"), onSink, QStringLiteral(TREVALON_PROGRAM)},
            {QStringLiteral("alsa"), onAlsa, QStringLiteral(TREVALON_PROGRAM)}};
        if (const QString before = qEnvironmentVariable("TREVALON_BENCH_BEFORE"); !before.isEmpty())
          cases.emplace_back(QStringLiteral("pulse before"), onSink, before);
        for (const auto& [name, root, programFile] : cases) {
          TRemoteProgram program(programFile, root, low, one.fileName(), environment);
          if (!program.IsReady()) std::fprintf(stderr, "%s: the program did not serve: %s\n", qPrintable(name), qPrintable(program.Log()));
          const TStartLatency latency = MeasureStarts(
              program, [&] { arrival.Arm(); }, [&] { return arrival.SoundAt(); },
              [&] { return arrival.QuietFor() > 300'000'000; });
          results[name + QStringLiteral(" player")].push_back(latency.Player);
          results[name + QStringLiteral(" cart")].push_back(latency.Cart);
        }
        const auto peer = [&](const QString& iName, const QString& iProgram, const QStringList& iArguments) {
          const auto [start, stream] = PeerStartMs(arrival, pulse.Address(), iProgram, iArguments, environment);
          results[iName + QStringLiteral(" process")].push_back(start);
          results[iName + QStringLiteral(" stream")].push_back(stream);
        };
        peer(QStringLiteral("paplay 40 ms"), QStringLiteral("paplay"),
             {"-s", pulse.Address(), "-d", "null", "--latency-msec=40", low});
        if (withLiquidsoap) peer(QStringLiteral("liquidsoap"), QStringLiteral("liquidsoap"), {liquidsoap});
      }
      std::vector<std::pair<QString, QString>> jackCases;
      if (jack) jackCases.emplace_back(QStringLiteral("jack"), QStringLiteral(TREVALON_PROGRAM));
      if (const QString before = qEnvironmentVariable("TREVALON_BENCH_BEFORE"); jack && !before.isEmpty())
        jackCases.emplace_back(QStringLiteral("jack before"), before);
      for (const auto& [name, programFile] : jackCases) {
        TRemoteProgram program(programFile, onJack, low, one.fileName(), jackEnvironment);
        TJackRecorder ports(jack->Name(), 60);
        if (!program.IsReady())
          std::fprintf(stderr, "%s: the program did not serve: %s\n", qPrintable(name), qPrintable(program.Log()));
        ports.Arm();
        const TStartLatency latency = MeasureStarts(
            program, [&] { ports.Arm(); }, [&] { return ports.SoundAt(); },
            [&] { return ports.QuietFor() > 300'000'000; });
        results[name + QStringLiteral(" player")].push_back(latency.Player);
        results[name + QStringLiteral(" cart")].push_back(latency.Cart);
      }
    }
    for (const auto& [name, values] : results) {
      QStringList each;
      for (const double value : values) each.append(QString::number(value, 'f', 1));
      std::printf("latency %-5s %-22s median %7.1f ms  (%s)\n", loaded ? "hogs" : "calm", qPrintable(name),
                  Median(values), qPrintable(each.join(QStringLiteral(", "))));
    }
    std::fflush(stdout);
  }
  return 0;
}
