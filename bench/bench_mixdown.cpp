// Mixdown speed: ten different 3-minute MP3 tracks at 192 kbit/s that sound to the codec like music
// (stereo pink noise pulsing under a tone of each track's own pitch), each fading into the next over
// 5 s, rendered to 16-bit WAV (1,755 s). Every case is a process of its own, its start included:
//   floor      ffmpeg decoding the ten files one after the other to nothing on one thread (one
//              input through the concat demuxer, -threads 1, -filter_threads 1);
//   mixdown    MixdownPlaylist in a child of this program (an instance with the core and audio
//              modules, the ten items with Fade In, Fade Out, Fade End and Start Next);
//   ffmpeg     the acrossfade chain over the same files into a 16-bit WAV;
//   liquidsoap crossfade over the same files into output.file, its clock not synchronised.
// Measured: wall time and processor time (the children's, getrusage) of each, once with the whole
// bench (and so the children) kept to one core and once to two, the cases interleaved for
// TREVALON_BENCH_ROUNDS (3) rounds, medians reported. TREVALON_BENCH_BEFORE may name another build
// of this bench (the code before a change): its mixdown runs as the case "before" in the same
// rounds, so that a change is judged side by side. Goal: on one core the mixdown within 1.1 times
// the floor; on two cores, decoding ahead in parallel, at least 1.7 times faster than the floor, as
// measured; output exactly 1,755 s.
#include "BenchCore.h"
#include "BenchMedian.h"

#include "modules/Audio/TBassAudioModule.h"
#include "modules/Core/TCoreModule.h"
#include "modules/Mixdown/PlaylistMixdown.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TFilePlaylistItem.h"
#include "Classes/Base/Exception.h"
#include "Classes/Instance/TInstanceData.h"
#include "Classes/Objects/TMessageActivity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>
#include <vector>

namespace {

constexpr int kTracks = 10;
constexpr double kTrackSeconds = 180.0;
constexpr double kFadeSeconds = 5.0;
constexpr int kRate = 44100;

QString TrackPath(const QString& iFolder, int iTrack) {
  return QStringLiteral("%1/track%2.mp3").arg(iFolder).arg(iTrack, 2, 10, QLatin1Char('0'));
}

// The child's part: the ten tracks laid out with their crossfades and mixed down.
int RenderMixdown(const QString& iFolder, const QString& iOutput) {
  TInstanceArguments arguments;
  QTemporaryDir root;
  arguments.RootFolder = root.path();
  arguments.ModuleClasses = {&TCoreModule::ClassInfo(), &TBassAudioModule::ClassInfo()};
  const Ref<TInstanceData> instance = TInstanceData::Create(arguments);
  instance->Initialize();
  int result = 0;
  {
    const Ref<IInstanceData> data(instance.Get());
    const Ref<IPlaylist> playlist = CreatePlaylist(data);
    for (int track = 0; track < kTracks; ++track) {
      const auto item = MakeRef<TFilePlaylistItem>(data);
      item->SetFilename(TrackPath(iFolder, track));
      item->SetDuration(kTrackSeconds);
      if (track > 0) item->SetCuePosition(ptFadeIn, kFadeSeconds);
      if (track < kTracks - 1) {
        item->SetCuePosition(ptFadeOut, kTrackSeconds - kFadeSeconds);
        item->SetCuePosition(ptFadeEnd, kTrackSeconds);
        item->SetCuePosition(ptStartNext, kTrackSeconds - kFadeSeconds);
      }
      playlist->Add(Ref<IInterface>(item));
    }
    TMixdownFormat format;
    format.FileFormat = effWAV16;
    QString output = iOutput;
    try {
      MixdownPlaylist(data, playlist, output, format);
    } catch (const Exception& error) {
      std::fprintf(stderr, "mixdown failed: %s\n", qPrintable(error.Message()));
      result = 1;
    }
  }
  WaitUntilMessagesIdle();
  instance->Finalize();
  return result;
}

struct TRun {
  double Wall = 0;
  double Processor = 0;
  bool Ok = false;
};

TRun RunChild(const QString& iProgram, const QStringList& iArguments) {
  TRun run;
  const double before = ChildrenCPUSeconds();
  const auto start = std::chrono::steady_clock::now();
  QProcess child;
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(iProgram, iArguments);
  run.Ok = child.waitForFinished(-1) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
  run.Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.Processor = ChildrenCPUSeconds() - before;
  const QByteArray output = child.readAll();
  if (!run.Ok) std::fprintf(stderr, "%s failed:\n%s\n", qPrintable(iProgram), output.right(2000).constData());
  return run;
}

// Where the samples of a 16-bit stereo WAV file start and how many bytes of them it holds (a size
// larger than the file, as a stream written without knowing its length leaves it, means "to the
// end"); false when unreadable.
bool WavData(QFile& ioFile, qint64& oStart, qint64& oBytes) {
  const QByteArray head = ioFile.read(4096);
  qsizetype position = 12;
  while (position + 8 <= head.size()) {
    const QByteArray tag = head.mid(position, 4);
    const auto* size = reinterpret_cast<const unsigned char*>(head.constData() + position + 4);
    const quint32 bytes = quint32(size[0]) | quint32(size[1]) << 8 | quint32(size[2]) << 16 | quint32(size[3]) << 24;
    if (tag == "data") {
      oStart = position + 8;
      oBytes = std::min<qint64>(bytes, ioFile.size() - oStart);
      return ioFile.seek(oStart);
    }
    position += 8 + qsizetype(bytes) + qsizetype(bytes % 2);
  }
  return false;
}

double WavSeconds(const QString& iPath) {
  QFile file(iPath);
  qint64 start = 0, bytes = 0;
  if (!file.open(QIODevice::ReadOnly) || !WavData(file, start, bytes)) return -1;
  return double(bytes) / (4.0 * kRate);
}

// The largest difference between two 16-bit WAV files' samples, in steps of the last bit, over the
// shorter one; -1 when either is unreadable.
int LargestDifference(const QString& iPath, const QString& iOther) {
  QFile a(iPath), b(iOther);
  qint64 startA = 0, bytesA = 0, startB = 0, bytesB = 0;
  if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || !WavData(a, startA, bytesA) ||
      !WavData(b, startB, bytesB))
    return -1;
  int largest = 0;
  for (qint64 left = std::min(bytesA, bytesB); left > 0;) {
    const QByteArray blockA = a.read(std::min<qint64>(left, 1 << 20));
    const QByteArray blockB = b.read(blockA.size());
    if (blockA.isEmpty() || blockB.size() != blockA.size()) return -1;
    const auto* samplesA = reinterpret_cast<const qint16*>(blockA.constData());
    const auto* samplesB = reinterpret_cast<const qint16*>(blockB.constData());
    for (qsizetype i = 0; i < blockA.size() / 2; ++i)
      largest = std::max(largest, std::abs(int(samplesA[i]) - int(samplesB[i])));
    left -= blockA.size();
  }
  return largest;
}

// Keeps this process (and the children it starts) to the iCount cores that were idlest.
void KeepToCores(int iCount) {
  const std::vector<long long> before = BenchIdleTicks();
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  const std::vector<long long> after = BenchIdleTicks();
  std::vector<std::pair<long long, int>> idle;
  for (std::size_t core = 0; core < after.size() && core < before.size(); ++core)
    idle.emplace_back(after[core] - before[core], int(core));
  std::sort(idle.rbegin(), idle.rend());
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int i = 0; i < iCount && i < int(idle.size()); ++i) CPU_SET(idle[std::size_t(i)].second, &set);
  sched_setaffinity(0, sizeof set, &set);
}

// Ten different tracks that an MP3 encoder and decoder treat as music: stereo pink noise of its
// own seed, pulsing twice a second, under a tone of its own pitch (a pure tone, as these tracks
// were first, leaves most of the encoder's bits and the decoder's work unused).
bool MakeTracks(const QString& iFolder) {
  for (int track = 0; track < kTracks; ++track) {
    const QString noise = QStringLiteral("anoisesrc=d=%1:c=pink:r=%2:a=0.25:s=%3").arg(kTrackSeconds).arg(kRate);
    const int code = QProcess::execute(
        QStringLiteral("ffmpeg"),
        {"-v", "error", "-y", "-f", "lavfi", "-i", noise.arg(2 * track + 1), "-f", "lavfi", "-i",
         noise.arg(2 * track + 2), "-f", "lavfi", "-i",
         QStringLiteral("sine=frequency=%1:sample_rate=%2:duration=%3").arg(220 + 55 * track).arg(kRate).arg(kTrackSeconds),
         "-filter_complex",
         "[0][1]amerge=inputs=2,tremolo=f=2:d=0.6[n];[2]volume=0.5,aformat=channel_layouts=stereo[t];"
         "[n][t]amix=inputs=2[a]",
         "-map", "[a]", "-c:a", "libmp3lame", "-b:a", "192k", TrackPath(iFolder, track)});
    if (code != 0) return false;
  }
  return true;
}

// One decoder on one thread: the files through the concat demuxer, so ffmpeg has one input and no
// input thread per file (with ten inputs it reads each on a thread of its own).
QStringList FloorArguments(const QString& iFolder) {
  QFile list(iFolder + QStringLiteral("/floor.txt"));
  if (list.open(QIODevice::WriteOnly))
    for (int track = 0; track < kTracks; ++track)
      list.write(QStringLiteral("file '%1'\n").arg(TrackPath(iFolder, track)).toUtf8());
  return {"-v", "error", "-threads", "1", "-filter_threads", "1", "-f", "concat", "-safe", "0",
          "-i", list.fileName(), "-f", "null", "-"};
}

QStringList FfmpegArguments(const QString& iFolder, const QString& iOutput) {
  QStringList arguments{"-v", "error", "-y", "-threads", "1", "-filter_complex_threads", "1"};
  for (int track = 0; track < kTracks; ++track) arguments << "-i" << TrackPath(iFolder, track);
  QString graph;
  QString previous = QStringLiteral("[0]");
  for (int track = 1; track < kTracks; ++track) {
    const QString label = QStringLiteral("[x%1]").arg(track);
    graph += QStringLiteral("%1[%2]acrossfade=d=%3:c1=tri:c2=tri%4;")
                 .arg(previous)
                 .arg(track)
                 .arg(kFadeSeconds)
                 .arg(label);
    previous = label;
  }
  graph.chop(1);
  arguments << "-filter_complex" << graph << "-map" << previous << "-c:a" << "pcm_s16le" << iOutput;
  return arguments;
}

// A Liquidsoap script: the ten files once, crossfaded over 5 s, into a 16-bit WAV as fast as it
// goes, ending the program when the list is done.
QString LiquidsoapScript(const QString& iFolder, const QString& iOutput) {
  QFile list(iFolder + QStringLiteral("/tracks.m3u"));
  if (list.open(QIODevice::WriteOnly))
    for (int track = 0; track < kTracks; ++track) list.write((TrackPath(iFolder, track) + u'\n').toUtf8());
  const QString path = iFolder + QStringLiteral("/mix.liq");
  QFile script(path);
  if (script.open(QIODevice::WriteOnly))
    // Liquidsoap 2.1's settings; it refuses to run as root unless told.
    script.write(QStringLiteral("settings.init.allow_root.set(true)\n"
                                "settings.log.stdout.set(false)\n"
                                "settings.log.file.set(false)\n"
                                "settings.frame.audio.samplerate.set(%1)\n"
                                "s = playlist(mode=\"normal\", reload_mode=\"never\", loop=false, \"%2/tracks.m3u\")\n"
                                "s = crossfade(duration=%3, fade_in=%3, fade_out=%3, s)\n"
                                "clock.assign_new(sync=\"none\", [s])\n"
                                "output.file(%wav(stereo=true, samplesize=16), \"%4\", fallible=true, "
                                "on_stop=shutdown, s)\n")
                     .arg(kRate)
                     .arg(iFolder)
                     .arg(QString::number(kFadeSeconds, 'f', 1))
                     .arg(iOutput)
                     .toUtf8());
  return path;
}

double LoadAverage() {
  double load[1] = {0};
  return getloadavg(load, 1) == 1 ? load[0] : -1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc == 4 && QLatin1String(argv[1]) == QLatin1String("--render"))
    return RenderMixdown(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

  const int rounds = std::getenv("TREVALON_BENCH_ROUNDS") ? std::max(1, std::atoi(std::getenv("TREVALON_BENCH_ROUNDS"))) : 3;
  QTemporaryDir folder;
  const QString dir = folder.path();
  std::fprintf(stderr, "making the tracks...\n");
  if (!MakeTracks(dir)) {
    std::fprintf(stderr, "ffmpeg could not make the tracks\n");
    return 1;
  }
  const bool liquidsoap = !QStandardPaths::findExecutable(QStringLiteral("liquidsoap")).isEmpty();
  if (!liquidsoap) std::fprintf(stderr, "liquidsoap is not installed: its column stays empty\n");
  const QString self = QCoreApplication::applicationFilePath();
  const QString before = qEnvironmentVariable("TREVALON_BENCH_BEFORE");
  const QString liquidsoapScript = LiquidsoapScript(dir, dir + QStringLiteral("/liquidsoap.wav"));

  std::printf("%-6s %-11s %9s %9s %8s %10s\n", "cores", "case", "wall_s", "cpu_s", "audio_s", "vs_floor");
  for (const int cores : {1, 2}) {
    KeepToCores(cores);
    std::map<QString, std::vector<double>> walls, processors;
    std::map<QString, double> seconds;
    double loadFrom = LoadAverage(), loadTo = loadFrom;
    for (int round = 0; round < rounds; ++round) {
      struct TCase {
        QString Name;
        QString Program;
        QStringList Arguments;
        QString Output;
      };
      std::vector<TCase> cases{
          {"floor", "ffmpeg", FloorArguments(dir), {}},
          {"mixdown", self, {"--render", dir, dir + "/mixdown.wav"}, dir + "/mixdown.wav"},
          {"ffmpeg", "ffmpeg", FfmpegArguments(dir, dir + "/ffmpeg.wav"), dir + "/ffmpeg.wav"},
      };
      if (liquidsoap) cases.push_back({"liquidsoap", "liquidsoap", {liquidsoapScript}, dir + "/liquidsoap.wav"});
      if (!before.isEmpty())
        cases.push_back({"before", before, {"--render", dir, dir + "/before.wav"}, dir + "/before.wav"});
      // Each round in another order, so that no case always follows the same one.
      std::rotate(cases.begin(), cases.begin() + (round % int(cases.size())), cases.end());
      for (const TCase& c : cases) {
        if (!c.Output.isEmpty()) QFile::remove(c.Output);
        const TRun run = RunChild(c.Program, c.Arguments);
        if (!run.Ok) continue;
        walls[c.Name].push_back(run.Wall);
        processors[c.Name].push_back(run.Processor);
        seconds[c.Name] = c.Output.isEmpty() ? double(kTracks) * kTrackSeconds : WavSeconds(c.Output);
        const double load = LoadAverage();
        loadFrom = std::min(loadFrom, load);
        loadTo = std::max(loadTo, load);
      }
    }
    const double floorWall = Median(walls["floor"]);
    for (const char* name : {"floor", "mixdown", "before", "ffmpeg", "liquidsoap"}) {
      if (walls[name].empty()) continue;
      const double wall = Median(walls[name]);
      std::printf("%-6d %-11s %9.2f %9.2f %8.3f %10.2f\n", cores, name, wall, Median(processors[name]), seconds[name],
                  floorWall > 0 ? wall / floorWall : 0.0);
    }
    std::printf("# %d core(s), %d round(s), load %.1f to %.1f; mixdown against ffmpeg's file: at most %d LSB apart\n",
                cores, rounds, loadFrom, loadTo, LargestDifference(dir + "/mixdown.wav", dir + "/ffmpeg.wav"));
    // On two cores, measured: how much faster the mixdown's wall time is than the floor's one thread.
    if (cores == 2 && !walls["mixdown"].empty())
      std::printf("# mixdown on two cores %.2f times faster than the floor (goal at least 1.7)\n",
                  floorWall / Median(walls["mixdown"]));
    std::fflush(stdout);
    // Back to every core before choosing again.
    cpu_set_t all;
    CPU_ZERO(&all);
    for (int core = 0; core < CPU_SETSIZE; ++core) CPU_SET(core, &all);
    sched_setaffinity(0, sizeof all, &all);
  }
  return 0;
}
