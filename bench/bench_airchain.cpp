// The air chain under load, as a station runs it: the program plays a playlist of 12-second tones
// (1 kHz and 1.5 kHz in turn, each starting the next at its Start Next half a second before its
// end) in automation into a PulseAudio null sink, while busy loops at normal priority, twice as
// many as cores, keep every core busy. The sink's monitor is recorded (parec, half a second of
// buffer) and every run of 5 ms or more of silence between the first and the last sound counts as
// a gap. Beside it paplay plays a tone of the same length at its default buffer into the same sink
// under the same load. Reported: gaps and their silence, the underruns the program logged, the
// buffer it logged for the device, and the server's latency of each stream (pactl, mid-run).
// The program then plays the same playlist on a JACK dummy server (44.1 kHz, 256-frame periods)
// through the multichannel driver's first pair, its ports recorded by a JACK client of the bench
// (what reaches the dummy's playback ports), with JACK's playback latency of its ports.
//
// TREVALON_BENCH_SECONDS sets the length of each run (150); TREVALON_BENCH_BUFFER writes the
// device's "BufferSize" (ms) into the station's configuration (unset: the default);
// TREVALON_BENCH_BUILD adds that many compile loops to the hogs (a build beside them);
// TREVALON_BENCH_BEFORE names another build of the program that plays the same station on the same
// sink after ours (column "before"), so that a change is measured side by side under one load;
// TREVALON_BENCH_JACK=0 leaves out the JACK run, TREVALON_BENCH_PULSE=0 the PulseAudio runs.
#include "BenchHogs.h"
#include "support/TestSoundServers.h"

#include <jack/jack.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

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
    return 0;
  }
  // Connects to the program's ports while they are not yet connected.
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
};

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
    THogs hogs(2 * std::max(1u, std::thread::hardware_concurrency()));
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

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const double seconds = std::getenv("TREVALON_BENCH_SECONDS") ? std::atof(std::getenv("TREVALON_BENCH_SECONDS"))
                                                               : 150.0;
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

  // The station: both players of playlist 1 on the sink, the playlist long enough for the run.
  const QString root = folder.filePath(QStringLiteral("station"));
  QDir().mkpath(root + QStringLiteral("/config"));
  QFile devices(root + QStringLiteral("/config/devices.ini"));
  devices.open(QIODevice::WriteOnly);
  devices.write("[Playback]\r\nPlayer0_0=WASAPI:null\r\nPlayer0_1=WASAPI:null\r\n");
  devices.close();
  if (const char* buffer = std::getenv("TREVALON_BENCH_BUFFER")) {
    QFile bass(root + QStringLiteral("/config/bass.ini"));
    bass.open(QIODevice::WriteOnly);
    bass.write(QByteArray("[WASAPI Playback Device null]\r\nBufferSize=") + buffer + "\r\n");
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

  const QStringList commands = {
      "-rootfolder", root, "-mode", "selftest",
      QStringLiteral("PLAYLIST 1 LOAD %1;AUTOMATION 1 ON;AUTOMATION 1 PLAY;SLEEP %2")
          .arg(list.fileName())
          .arg(qRound(seconds * 1000))};
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PULSE_SERVER"), pulse.Address());
  const auto playOnPulse = [&](const QString& iProgram) {
    QProcess program;
    program.setProcessEnvironment(environment);
    TPulseRecorder monitor(pulse.Address());
    return Measure(monitor.Recorder(), program, iProgram, commands, seconds);
  };
  std::printf("%.0f s each, %u busy loops, %d compile loops\n", seconds,
              2 * std::max(1u, std::thread::hardware_concurrency()), BuildLoops());
  if (qEnvironmentVariable("TREVALON_BENCH_PULSE") != QLatin1String("0")) {
    const TRun ours = playOnPulse(QStringLiteral(TREVALON_PROGRAM));
    const QString before = qEnvironmentVariable("TREVALON_BENCH_BEFORE");
    const TRun beforeRun = before.isEmpty() ? TRun() : playOnPulse(before);
    TRun theirs;
    {
      TPulseRecorder monitor(pulse.Address());
      QProcess paplay;
      theirs = Measure(monitor.Recorder(), paplay, QStringLiteral("paplay"),
                       {"-s", pulse.Address(), "-d", "null", whole}, seconds);
    }
    Report("trevalon", ours, ProgramFacts(ours, QStringLiteral("WASAPI:null")));
    if (!before.isEmpty()) Report("before", beforeRun, ProgramFacts(beforeRun, QStringLiteral("WASAPI:null")));
    Report("paplay", theirs, QString());
    std::fflush(stdout);
  }
  if (qEnvironmentVariable("TREVALON_BENCH_JACK") == QLatin1String("0")) return 0;

  // The same station on a JACK dummy server: both players on the multichannel driver's first pair.
  TRun onJack;
  TJackTestServer jack(kRate, 256, 2);
  if (jack.Name().isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(jack.Error()));
    return 1;
  }
  devices.open(QIODevice::WriteOnly);
  devices.write("[Playback]\r\nPlayer0_0=ASIO:0:1/2\r\nPlayer0_1=ASIO:0:1/2\r\n");
  devices.close();
  QFile bass(root + QStringLiteral("/config/bass.ini"));
  bass.open(QIODevice::Append);
  bass.write("\r\n[ASIO Device 0]\r\nIgnoreDevice=off\r\n");
  bass.close();
  {
    TJackRecorder ports(jack.Name(), seconds);
    if (!ports.IsOpen()) {
      std::fprintf(stderr, "the recorder could not join the JACK server\n");
      return 1;
    }
    QProcess onJackProgram;
    environment.insert(QStringLiteral("JACK_DEFAULT_SERVER"), jack.Name());
    onJackProgram.setProcessEnvironment(environment);
    onJack = Measure(ports.Recorder(), onJackProgram, QStringLiteral(TREVALON_PROGRAM), commands, seconds);
  }

  Report("jack", onJack, ProgramFacts(onJack, QStringLiteral("ASIO:0")));
  return 0;
}
