// Real-time playout's processor cost, idle and playing, beside Liquidsoap: on the no-audio output
// and on a private PulseAudio server's null sink, once on a calm machine and once while busy loops
// at normal priority, twice as many as cores, keep every core busy, three processes run at the same
// time for TREVALON_BENCH_SECONDS (60) of wall-clock time: the program idle (nothing loaded, its
// players on the output), the program playing a playlist of 20-second MP3 tones (1 kHz and 1.5 kHz
// in turn, each starting the next at its Start Next half a second before its end) in automation,
// and Liquidsoap playing the same files in the same order with half-second crossfades into the same
// sink (output.pulseaudio; output.dummy beside the no-audio output). Measured: the processor time
// of each whole process (every thread, /proc/<pid>/stat) over the same seconds, from 10 s after
// their start (start-up is not measured), and, in the same round, the bare decoding of the same
// material (ffmpeg -threads 1 decoding a long MP3 of the same kind to nothing, processor time per
// second of audio). Goals: idle at most 0.5 % of a core; playing at most Liquidsoap's and what it
// adds to the idle instance at most 1.2 times the bare decoding. TREVALON_BENCH_ROUNDS (3) rounds
// per case; medians are reported. TREVALON_BENCH_BEFORE may name another build of the program: it
// runs idle and playing beside them in the same rounds, measured over the same seconds.
#include "BenchCore.h"
#include "BenchHogs.h"
#include "BenchProcessStat.h"
#include "support/TestSoundServers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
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

// Processes started together and measured over the same seconds after a common warm-up.
class TConcurrentRun {
public:
  // Starts iProgram; its index in Seconds().
  int Start(const QString& iProgram, const QStringList& iArguments, const QProcessEnvironment& iEnvironment) {
    auto& child = fChildren.emplace_back(std::make_unique<QProcess>());
    child->setProcessEnvironment(iEnvironment);
    child->setStandardOutputFile(QProcess::nullDevice());
    child->setStandardErrorFile(QProcess::nullDevice());
    child->start(iProgram, iArguments);
    if (!child->waitForStarted(-1)) std::fprintf(stderr, "%s did not start\n", qPrintable(iProgram));
    return int(fChildren.size()) - 1;
  }
  // The processor seconds of each process within the iSeconds after the warm-up.
  std::vector<double> Measure(double iSeconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kWarmUpMilliseconds));
    std::vector<double> before;
    for (const auto& child : fChildren) before.push_back(ProcessStatSeconds(child->processId()));
    std::this_thread::sleep_for(std::chrono::duration<double>(iSeconds));
    std::vector<double> used;
    for (std::size_t i = 0; i < fChildren.size(); ++i)
      used.push_back(ProcessStatSeconds(fChildren[i]->processId()) - before[i]);
    return used;
  }
  ~TConcurrentRun() {
    for (const auto& child : fChildren) {
      child->terminate();
      if (!child->waitForFinished(30000)) child->kill();
      child->waitForFinished(-1);
    }
  }

private:
  std::vector<std::unique_ptr<QProcess>> fChildren;
};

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

// A station whose players of playlist 1 play on iDevice, in a folder of its own per instance.
QString MakeStation(const QString& iFolder, const QString& iName, const QString& iDevice) {
  const QString root = iFolder + QStringLiteral("/station-") + iName + u'-' + QString(iDevice).remove(u':');
  QDir().mkpath(root + QStringLiteral("/config"));
  QFile devices(root + QStringLiteral("/config/devices.ini"));
  if (devices.open(QIODevice::WriteOnly))
    devices.write(QStringLiteral("[Playback]\r\nPlayer0_0=%1\r\nPlayer0_1=%1\r\n").arg(iDevice).toUtf8());
  return root;
}

// Liquidsoap playing iTracks in order with half-second crossfades into the null sink (or nowhere).
QString LiquidsoapScript(const QString& iFolder, const QStringList& iTracks, bool iOnSink) {
  QFile list(iFolder + QStringLiteral("/tones.m3u"));
  if (list.open(QIODevice::WriteOnly))
    for (const QString& track : iTracks) list.write((track + u'\n').toUtf8());
  const QString path = iFolder + (iOnSink ? QStringLiteral("/sink.liq") : QStringLiteral("/dummy.liq"));
  QFile script(path);
  if (script.open(QIODevice::WriteOnly))
    // Liquidsoap 2.1's settings; it refuses to run as root unless told.
    script.write(QStringLiteral("settings.init.allow_root.set(true)\n"
                                "settings.log.stdout.set(false)\n"
                                "settings.log.file.set(false)\n"
                                "settings.frame.audio.samplerate.set(%1)\n"
                                "s = playlist(mode=\"normal\", reload_mode=\"never\", loop=false, \"%2\")\n"
                                "s = crossfade(duration=0.5, fade_in=0.1, fade_out=0.1, s)\n"
                                "%3(fallible=true, s)\n")
                     .arg(kRate)
                     .arg(list.fileName(), iOnSink ? QStringLiteral("output.pulseaudio") : QStringLiteral("output.dummy"))
                     .toUtf8());
  return path;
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
  QStringList tracks;
  for (int i = 0; i * kSegueSeconds < seconds + kToneSeconds + kWarmUpMilliseconds / 1000.0 + 1; ++i) {
    tracks.append(i % 2 ? high : low);
    playlist += ("<PlaylistItem Class=\"File\"><Filename>" + tracks.back() +
                 "</Filename><Duration>20.000</Duration><Markers><Marker Type=\"StartNext\" Position=\"19.500\"/>"
                 "</Markers></PlaylistItem>")
                    .toUtf8();
  }
  playlist += "</Playlist>";
  QFile list(folder.filePath(QStringLiteral("tones.trp")));
  if (!list.open(QIODevice::WriteOnly) || list.write(playlist) != playlist.size()) return 1;
  list.close();
  const bool withLiquidsoap = !QStandardPaths::findExecutable(QStringLiteral("liquidsoap")).isEmpty();
  if (!withLiquidsoap) std::fprintf(stderr, "liquidsoap is not installed (scripts/install-deps): its column stays empty\n");

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PULSE_SERVER"), pulse.Address());
  // The programs run a second beyond the measured time.
  const QString sleep = QStringLiteral("SLEEP %1").arg(qRound(seconds * 1000) + kWarmUpMilliseconds + 1000);
  const QString play = QStringLiteral("PLAYLIST 1 LOAD %1;AUTOMATION 1 ON;AUTOMATION 1 PLAY;").arg(list.fileName());
  const auto decodeCost = [&] {
    return RunChild(QStringLiteral("ffmpeg"), {"-v", "error", "-threads", "1", "-i", reference, "-f", "null", "-"}) /
           kReferenceSeconds;
  };
  std::printf("%.0f s each, %d rounds, %u busy loops under load; processor time in %% of a core\n", seconds,
              rounds, 2 * std::max(1u, std::thread::hardware_concurrency()));
  const QString before = qEnvironmentVariable("TREVALON_BENCH_BEFORE");
  for (const char* device : {"NOAUDIO", "WASAPI:null"}) {
    const QString idleRoot = MakeStation(folder.path(), QStringLiteral("idle"), QString::fromLatin1(device));
    const QString playingRoot = MakeStation(folder.path(), QStringLiteral("playing"), QString::fromLatin1(device));
    const QString beforeIdleRoot = MakeStation(folder.path(), QStringLiteral("before-idle"), QString::fromLatin1(device));
    const QString beforePlayingRoot =
        MakeStation(folder.path(), QStringLiteral("before-playing"), QString::fromLatin1(device));
    const QString script = LiquidsoapScript(folder.path(), tracks, QLatin1String(device) != QLatin1String("NOAUDIO"));
    for (const bool loaded : {false, true}) {
      std::unique_ptr<THogs> hogs;
      if (loaded) hogs = std::make_unique<THogs>(2 * std::max(1u, std::thread::hardware_concurrency()));
      std::vector<double> idles, playings, added, theirs, decoding, beforeAdded;
      for (int round = 1; round <= rounds; ++round) {
        std::vector<double> used;
        {
          TConcurrentRun run;
          run.Start(QStringLiteral(TREVALON_PROGRAM), {"-rootfolder", idleRoot, "-mode", "selftest", sleep},
                    environment);
          run.Start(QStringLiteral(TREVALON_PROGRAM), {"-rootfolder", playingRoot, "-mode", "selftest", play + sleep},
                    environment);
          if (withLiquidsoap) run.Start(QStringLiteral("liquidsoap"), {script}, environment);
          if (!before.isEmpty()) {
            run.Start(before, {"-rootfolder", beforeIdleRoot, "-mode", "selftest", sleep}, environment);
            run.Start(before, {"-rootfolder", beforePlayingRoot, "-mode", "selftest", play + sleep}, environment);
          }
          used = run.Measure(seconds);
        }
        idles.push_back(used[0] / seconds);
        playings.push_back(used[1] / seconds);
        added.push_back((used[1] - used[0]) / seconds);
        if (withLiquidsoap) theirs.push_back(used[2] / seconds);
        decoding.push_back(decodeCost());
        if (!before.isEmpty()) {
          const std::size_t first = withLiquidsoap ? 3 : 2;
          beforeAdded.push_back((used[first + 1] - used[first]) / seconds);
          std::printf("%-12s %-6s round %d, the build before: idle %.2f %%, playing %.2f %%, adds %.2f times the bare "
                      "decoding\n",
                      device, loaded ? "hogs" : "calm", round, used[first] / seconds * 100,
                      used[first + 1] / seconds * 100, beforeAdded.back() / decoding.back());
        }
        std::printf("%-12s %-6s round %d: idle %.2f %%, playing %.2f %%, liquidsoap %.2f %%, bare decoding %.2f %%\n",
                    device, loaded ? "hogs" : "calm", round, idles.back() * 100, playings.back() * 100,
                    withLiquidsoap ? theirs.back() * 100 : -1.0, decoding.back() * 100);
        std::fflush(stdout);
      }
      const double idle = Median(idles), playing = Median(playings), adds = Median(added), decode = Median(decoding);
      const double liquidsoap = theirs.empty() ? -1 : Median(theirs);
      std::printf("%-12s %-6s median of %d: idle %.2f %% (goal 0.5), playing %.2f %% = %.2f times liquidsoap's "
                  "%.2f %%; playing adds %.2f %% = %.2f times the bare decoding's %.2f %% (goal 1.2)\n",
                  device, loaded ? "hogs" : "calm", rounds, idle * 100, playing * 100,
                  liquidsoap > 0 ? playing / liquidsoap : -1.0, liquidsoap * 100, adds * 100, adds / decode,
                  decode * 100);
      if (!beforeAdded.empty())
        std::printf("%-12s %-6s median of %d, the build before: playing adds %.2f %% = %.2f times the bare decoding\n",
                    device, loaded ? "hogs" : "calm", rounds, Median(beforeAdded) * 100,
                    Median(beforeAdded) / decode);
      std::fflush(stdout);
    }
  }
  return 0;
}
