// The air chain under load, as a station runs it: the program plays a playlist of 12-second tones
// (1 kHz and 1.5 kHz in turn, each starting the next at its Start Next half a second before its
// end) in automation into a PulseAudio null sink, while busy loops at normal priority, twice as
// many as cores, keep every core busy. The sink's monitor is recorded (parec, half a second of
// buffer) and every run of 5 ms or more of silence between the first and the last sound counts as
// a gap. Beside it paplay plays a tone of the same length at its default buffer into the same sink
// under the same load. Reported: gaps and their silence, the underruns the program logged, the
// buffer it logged for the device, and the server's latency of each stream (pactl, mid-run).
//
// TREVALON_BENCH_SECONDS sets the length of each run (150); TREVALON_BENCH_BUFFER writes the
// device's "BufferSize" (ms) into the station's configuration (unset: the default).
#include "support/TestSoundServers.h"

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
#include <thread>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kToneSeconds = 12.0;
constexpr double kSegueSeconds = 11.5;
constexpr int kGapFrames = kRate * 5 / 1000;

struct TRun {
  int Gaps = 0;
  double SilentSeconds = 0;
  double LongestGapMs = 0;
  double ServerLatencyMs = -1;
  QString Log;
};

// Busy loops at normal priority until destroyed.
class THogs {
public:
  explicit THogs(unsigned iCount) {
    for (unsigned i = 0; i < iCount; ++i)
      fThreads.emplace_back([this] {
        while (!fStop.load(std::memory_order_relaxed)) {
        }
      });
  }
  ~THogs() {
    fStop = true;
    for (std::thread& thread : fThreads) thread.join();
  }

private:
  std::atomic<bool> fStop{false};
  std::vector<std::thread> fThreads;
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
      ioRun.SilentSeconds += double(run) / kRate;
      ioRun.LongestGapMs = std::max(ioRun.LongestGapMs, run * 1000.0 / kRate);
    }
    run = 0;
  }
}

// The server's buffer and sink latency of the first stream playing into the sink.
double ServerLatencyMs(const QString& iServer) {
  QProcess pactl;
  pactl.start(QStringLiteral("pactl"), {"-s", iServer, "list", "sink-inputs"});
  pactl.waitForFinished(10000);
  const QString text = QString::fromUtf8(pactl.readAllStandardOutput());
  const auto buffer = QRegularExpression(QStringLiteral("Buffer Latency: (\\d+) usec")).match(text);
  const auto sink = QRegularExpression(QStringLiteral("Sink Latency: (\\d+) usec")).match(text);
  if (!buffer.hasMatch() || !sink.hasMatch()) return -1;
  return (buffer.captured(1).toDouble() + sink.captured(1).toDouble()) / 1000.0;
}

// Records the monitor while iPlayer plays, under the hogs; iPlayer is started by the call.
TRun Measure(const QString& iServer, QProcess& iPlayer, const QString& iProgram, const QStringList& iArguments,
             double iSeconds) {
  QProcess recorder;
  recorder.start(QStringLiteral("parec"), {"-s", iServer, "-d", "null.monitor", "--format=float32le",
                                           "--rate=44100", "--channels=2", "--raw", "--latency-msec=500"});
  recorder.waitForStarted();
  TRun run;
  {
    THogs hogs(2 * std::max(1u, std::thread::hardware_concurrency()));
    iPlayer.start(iProgram, iArguments);
    QByteArray recording;
    const auto halfway = std::chrono::steady_clock::now() + std::chrono::duration<double>(iSeconds / 2);
    while (!iPlayer.waitForFinished(200)) {
      recording += recorder.readAllStandardOutput();
      if (run.ServerLatencyMs < 0 && std::chrono::steady_clock::now() > halfway)
        run.ServerLatencyMs = ServerLatencyMs(iServer);
    }
    recording += recorder.readAllStandardOutput();
    recorder.terminate();
    recorder.waitForFinished();
    recording += recorder.readAllStandardOutput();
    CountGaps(recording, run);
  }
  run.Log = QString::fromUtf8(iPlayer.readAllStandardError());
  return run;
}

void Report(const char* iName, const TRun& iRun, const QString& iExtra) {
  std::printf("%-10s gaps %4d  silence %7.3f s  longest %7.1f ms  server latency %7.1f ms  %s\n", iName,
              iRun.Gaps, iRun.SilentSeconds, iRun.LongestGapMs, iRun.ServerLatencyMs, qPrintable(iExtra));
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

  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PULSE_SERVER"), pulse.Address());
  program.setProcessEnvironment(environment);
  const TRun ours = Measure(
      pulse.Address(), program, QStringLiteral(TREVALON_PROGRAM),
      {"-rootfolder", root, "-mode", "selftest",
       QStringLiteral("PLAYLIST 1 LOAD %1;AUTOMATION 1 ON;AUTOMATION 1 PLAY;SLEEP %2")
           .arg(list.fileName())
           .arg(qRound(seconds * 1000))},
      seconds);
  const auto underruns = QRegularExpression(QStringLiteral("Audio device WASAPI:null: (\\d+) underruns"))
                             .globalMatch(ours.Log);
  QString underrunCount = QStringLiteral("0");
  for (auto match = underruns; match.hasNext();) underrunCount = match.next().captured(1);
  const auto opened = QRegularExpression(QStringLiteral("Audio device WASAPI:null opened: [^\\n]*")).match(ours.Log);
  const bool realtime = !ours.Log.contains(QStringLiteral("Audio threads run at normal priority"));

  QProcess paplay;
  const TRun theirs = Measure(pulse.Address(), paplay, QStringLiteral("paplay"),
                              {"-s", pulse.Address(), "-d", "null", whole}, seconds);

  std::printf("%.0f s each, %u busy loops\n", seconds, 2 * std::max(1u, std::thread::hardware_concurrency()));
  Report("trevalon", ours,
         QStringLiteral("underruns %1, %2, %3").arg(underrunCount, realtime ? "real-time" : "normal priority",
                                                    opened.captured(0)));
  Report("paplay", theirs, QString());
  return 0;
}
