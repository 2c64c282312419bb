// Real-time playout's processor cost: the program plays a playlist of 20-second MP3 tones (1 kHz
// and 1.5 kHz in turn, each starting the next at its Start Next half a second before its end) in
// automation for TREVALON_BENCH_SECONDS (60) of wall-clock time, on the no-audio output and on a
// private PulseAudio server's null sink, once on a calm machine and once while busy loops at normal
// priority, twice as many as cores, keep every core busy. Measured: the processor time of the
// program's whole process (every thread, /proc/<pid>/stat) over that time, from 10 s after its
// start (its start-up is not measured), minus that of the same run with nothing to play on the same
// output under the same load, per second of audio; beside it the bare decoding cost of the same
// material (ffmpeg -threads 1 decoding a long MP3 of the same kind to nothing, processor time per
// second of audio). Goal: at most 1.2 times the bare decoding cost, with and without the busy loops.
// The idle and playing runs alternate, TREVALON_BENCH_ROUNDS (3) pairs of each case, and the median
// of the pairs' differences is reported, so that the machine's minutes do not decide it.
#include "BenchCore.h"
#include "BenchHogs.h"
#include "BenchProcessStat.h"
#include "support/TestSoundServers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>


#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kToneSeconds = 20.0;
constexpr double kSegueSeconds = 19.5;
constexpr double kReferenceSeconds = 300.0;
constexpr int kWarmUpMilliseconds = 10000;

// Runs ffmpeg to its end and answers its processor seconds.
double RunChild(const QString& iProgram, const QStringList& iArguments) {
  const double before = ChildrenCPUSeconds();
  QProcess child;
  child.start(iProgram, iArguments);
  if (!child.waitForFinished(-1) || child.exitCode() != 0)
    std::fprintf(stderr, "%s failed: %s\n", qPrintable(iProgram), child.readAllStandardError().constData());
  return ChildrenCPUSeconds() - before;
}

// Runs the program for warm-up plus iSeconds and answers its processor seconds within the iSeconds.
double MeasureProgram(const QStringList& iArguments, const QProcessEnvironment& iEnvironment, double iSeconds) {
  QProcess child;
  child.setProcessEnvironment(iEnvironment);
  child.start(QStringLiteral(TREVALON_PROGRAM), iArguments);
  if (!child.waitForStarted(-1)) return 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(kWarmUpMilliseconds));
  const double start = ProcessStatSeconds(child.processId());
  std::this_thread::sleep_for(std::chrono::duration<double>(iSeconds));
  const double used = ProcessStatSeconds(child.processId()) - start;
  child.waitForFinished(-1);
  return used;
}

double Median(std::vector<double> iValues) {
  std::sort(iValues.begin(), iValues.end());
  const std::size_t middle = iValues.size() / 2;
  return iValues.size() % 2 ? iValues[middle] : (iValues[middle - 1] + iValues[middle]) / 2;
}

bool MakeTone(const QString& iPath, int iFrequency, double iSeconds) {
  return QProcess::execute(QStringLiteral("ffmpeg"),
                           {"-v", "error", "-y", "-f", "lavfi", "-i",
                            QStringLiteral("sine=frequency=%1:duration=%2:sample_rate=%3")
                                .arg(iFrequency)
                                .arg(iSeconds)
                                .arg(kRate),
                            "-ac", "2", "-c:a", "libmp3lame", "-b:a", "192k", iPath}) == 0;
}

// A station whose players of playlist 1 play on iDevice.
QString MakeStation(const QString& iFolder, const QString& iDevice) {
  const QString root = iFolder + QStringLiteral("/station-") + QString(iDevice).remove(u':');
  QDir().mkpath(root + QStringLiteral("/config"));
  QFile devices(root + QStringLiteral("/config/devices.ini"));
  if (devices.open(QIODevice::WriteOnly))
    devices.write(QStringLiteral("[Playback]\r\nPlayer0_0=%1\r\nPlayer0_1=%1\r\n").arg(iDevice).toUtf8());
  return root;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const double seconds =
      std::getenv("TREVALON_BENCH_SECONDS") ? std::atof(std::getenv("TREVALON_BENCH_SECONDS")) : 60.0;
  const int rounds = std::getenv("TREVALON_BENCH_ROUNDS") ? std::max(1, std::atoi(std::getenv("TREVALON_BENCH_ROUNDS"))) : 3;
  TPulseTestServer pulse;
  if (pulse.Address().isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(pulse.Error()));
    return 1;
  }
  QTemporaryDir folder;
  const QString low = folder.filePath(QStringLiteral("low.mp3")), high = folder.filePath(QStringLiteral("high.mp3"));
  const QString reference = folder.filePath(QStringLiteral("reference.mp3"));
  if (!MakeTone(low, 1000, kToneSeconds) || !MakeTone(high, 1500, kToneSeconds) ||
      !MakeTone(reference, 1000, kReferenceSeconds)) {
    std::fprintf(stderr, "ffmpeg could not make the tones\n");
    return 1;
  }
  QByteArray playlist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Playlist>";
  for (int i = 0; i * kSegueSeconds < seconds + kToneSeconds + kWarmUpMilliseconds / 1000.0 + 1; ++i)
    playlist += ("<PlaylistItem Class=\"File\"><Filename>" + (i % 2 ? high : low) +
                 "</Filename><Duration>20.000</Duration><Markers><Marker Type=\"StartNext\" Position=\"19.500\"/>"
                 "</Markers></PlaylistItem>")
                    .toUtf8();
  playlist += "</Playlist>";
  QFile list(folder.filePath(QStringLiteral("tones.trp")));
  if (!list.open(QIODevice::WriteOnly) || list.write(playlist) != playlist.size()) return 1;
  list.close();

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PULSE_SERVER"), pulse.Address());
  const QString play = QStringLiteral("PLAYLIST 1 LOAD %1;AUTOMATION 1 ON;AUTOMATION 1 PLAY;").arg(list.fileName());
  // The program runs a second beyond the measured time.
  const auto run = [&](const QString& iRoot, bool iPlay) {
    const QString sleep = QStringLiteral("SLEEP %1").arg(qRound(seconds * 1000) + kWarmUpMilliseconds + 1000);
    return MeasureProgram({"-rootfolder", iRoot, "-mode", "selftest", (iPlay ? play : QString()) + sleep},
                          environment, seconds);
  };

  const auto decodeCost = [&] {
    return RunChild(QStringLiteral("ffmpeg"), {"-v", "error", "-threads", "1", "-i", reference, "-f", "null", "-"}) /
           kReferenceSeconds;
  };
  std::printf("%.0f s each, %d rounds, %u busy loops under load\n", seconds, rounds,
              2 * std::max(1u, std::thread::hardware_concurrency()));
  for (const char* device : {"NOAUDIO", "WASAPI:null"}) {
    const QString root = MakeStation(folder.path(), QString::fromLatin1(device));
    for (const bool loaded : {false, true}) {
      std::unique_ptr<THogs> hogs;
      if (loaded) hogs = std::make_unique<THogs>(2 * std::max(1u, std::thread::hardware_concurrency()));
      std::vector<double> added, decoding;
      for (int round = 1; round <= rounds; ++round) {
        const double idle = run(root, false);
        const double used = run(root, true);
        added.push_back((used - idle) / seconds);
        decoding.push_back(decodeCost());
        std::printf("%-12s %-6s round %d: program %.3f s, idle run %.3f s, bare decoding %.3f ms per second of "
                    "audio\n",
                    device, loaded ? "hogs" : "calm", round, used, idle, decoding.back() * 1000);
        std::fflush(stdout);
      }
      const double perSecond = Median(added), decode = Median(decoding);
      std::printf("%-12s %-6s median of %d: %.3f ms per second of audio (%.2f %% of a core), bare decoding "
                  "%.3f ms: %.2f times it\n",
                  device, loaded ? "hogs" : "calm", rounds, perSecond * 1000, perSecond * 100, decode * 1000,
                  perSecond / decode);
      std::fflush(stdout);
    }
  }
  return 0;
}
