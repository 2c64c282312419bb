// The playlist's timing passes after a one-entry change (one entry's duration) in playlists of
// 1,000, 5,000 and 20,000 cueable entries with 24 hard fixed-time blocks: the pass at the end of the
// change and every pass its messages bring (the item's change message reaches the playlist on the
// dispatch thread), in processor time of the whole program until every queue is idle; beside it,
// reading every entry's effective duration once, the least any pass over the entries costs. And BalanceFixTimes in its worst case: every entry after 24 fixed
// times that leave gaps, so that each of its passes floats one entry.
//
// Targets: the pass grows linearly (20,000 entries at most 25 times 1,000) and takes under 5 ms at
// 5,000 entries on one core. Counters: "ms_per_pass", "us_per_entry".
//
// And the program's own playlist files: saving and loading 10,000 and 20,000 file entries as XML
// (".trp", argument 0) and JSON (".trpj", argument 1); the time must grow linearly (20,000 entries
// at most 2.5 times 10,000). Counters: "ms_per_pass" (one file), "us_per_entry".
//
// And the text command "PLAYLIST 1 LOAD <file>" of a running playout (no-audio output) with an M3U
// of 5,000 and 20,000 distinct WAV files of 0.2 s, in processor time of the whole program (every
// thread) until every queue and the import's analysis are idle: the control's file reader reads
// the list (each file's header and tags), the control takes it over, its players load the first
// entries, and the import's workers analyse the files (the auto cue) and fill the items in.
// Argument 1: every file has a new date before each load (each is analysed); 0: the files are
// unchanged since an untimed first load (none may be analysed). Targets: under 3 s at 5,000 new
// files, 20,000 at most 4.5 times 5,000, no analysis in a second load. Counters: "ms_per_pass"
// (one command), "us_per_entry", "analyses" (decoding passes per load).
// The same LOAD of new files in the program itself ("-mode selftest", every module of a station),
// processor time of the whole process less that of a run loading an empty list, calm and beside
// busy loops (BM_LoadCommandInProgram).
#include "BenchCore.h"
#include "BenchFilePlaylist.h"
#include "BenchHogs.h"
#include "BenchProcessStat.h"
#include "BenchSupport.h"
#include "BenchWav.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/ItemIdentities.h"
#include "Playlist/PlaylistFileOperations.h"
#include "Playlist/TCueablePlaylistItem.h"
#include "Playlist/TFilePlaylistItem.h"
#include "Playlist/TPlaylist.h"
#include "Playlist/TPlaylistMerger.h"
#include "Classes/Formats/ListDiff.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "HeapPeak.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Objects/TMessageActivity.h"
#include "Classes/SQL/ISQLResultSet.h"
#include "Classes/SQL/SQLConnectionFactory.h"
#include "modules/Audio/TBassAudioModule.h"
#include "modules/Audio/TBassFileAnalyzer.h"
#include "modules/Core/TCoreModule.h"
#include "modules/CoreGUI/TCoreGUIModule.h"
#include "modules/Playout/GUI/TPlaylistModule.h"
#include "modules/Playout/DefaultPlaylists.h"
#include "modules/Playout/TPlayoutInstance.h"
#include "Actions/IPlaybackControl.h"

#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include <malloc.h>

namespace {

using TPlaylistBenchClock = std::chrono::steady_clock;

Ref<IPlaylistItem> BenchSong(const Ref<IInstanceData>& iInstance, TTimeValue iDuration) {
  const Ref<IPlaylistItem> item = MakeRef<TCueablePlaylistItem>(iInstance);
  item->SetDuration(iDuration);
  item->SetCuePosition(ptCueIn, 0.5);
  item->SetCuePosition(ptFadeOut, iDuration - 3);
  return item;
}

Ref<IPlaylistItem> BenchFixedTime(const Ref<IInstanceData>& iInstance, int iHour) {
  const Ref<IPlaylistItem> item = BenchSong(iInstance, 60);
  item->SetTiming(timHard);
  item->SetFixTime(EncodeTime(iHour % 24, 0, 0));
  return item;
}

// iCount entries from 06:00: 24 hours, each a run of songs that ends a little before the next
// hour's hard fixed-time entry.
Ref<IPlaylist> BenchDay(const Ref<IInstanceData>& iInstance, int iCount) {
  const Ref<IPlaylist> playlist = MakeRef<TPlaylist>(iInstance, true);
  playlist->BeginUpdate();
  playlist->SetBaseTime(EncodeTime(6, 0, 0));
  for (int hour = 0; hour < 24; ++hour) {
    // Exactly iCount entries: the first hours take the remainder.
    const int entries = iCount / 24 + (hour < iCount % 24 ? 1 : 0);
    const TTimeValue songLength = 3400.0 / (entries - 1);
    for (int i = 1; i < entries; ++i) playlist->Add(BenchSong(iInstance, songLength));
    playlist->Add(BenchFixedTime(iInstance, 7 + hour));
  }
  playlist->EndUpdate();
  return playlist;
}

// Per pass (or per file saved or loaded) and per entry.
void ReportPass(benchmark::State& ioState, double iSeconds, std::int64_t iPasses, int iEntries) {
  ioState.counters["ms_per_pass"] = iSeconds * 1000 / static_cast<double>(iPasses);
  ioState.counters["us_per_entry"] = iSeconds * 1e6 / static_cast<double>(iPasses) / iEntries;
}

void BM_TimingPassAfterOneChange(benchmark::State& ioState) {
  const int count = static_cast<int>(ioState.range(0));
  TBenchInstance instance({&TCoreModule::ClassInfo()});
  const Ref<IPlaylist> playlist = BenchDay(instance.Get(), count);
  const Ref<IPlaylistItem> changed = playlist->GetItem(count / 3);
  const TTimeValue length = changed->GetDuration();
  WaitUntilMessagesIdle();
  double seconds = 0;
  std::int64_t passes = 0;
  for (auto _ : ioState) {
    // Processor time of the whole program until every queue is idle: the change's own pass and
    // every pass its messages bring (the item's change message reaches the playlist on the
    // dispatch thread), and nothing of a loaded core's waiting.
    const double start = ProcessCPUSeconds();
    playlist->BeginUpdate();
    changed->SetDuration(passes % 2 == 0 ? length + 1 : length);
    playlist->Invalidate();
    playlist->EndUpdate();
    WaitUntilMessagesIdle();
    const double used = ProcessCPUSeconds() - start;
    ioState.SetIterationTime(used);
    seconds += used;
    ++passes;
  }
  ReportPass(ioState, seconds, passes, count);
}

void BM_ReadEveryDuration(benchmark::State& ioState) {
  const int count = static_cast<int>(ioState.range(0));
  TBenchInstance instance({&TCoreModule::ClassInfo()});
  const Ref<IPlaylist> playlist = BenchDay(instance.Get(), count);
  TPlaylist& list = dynamic_cast<TPlaylist&>(*playlist);
  WaitUntilMessagesIdle();
  double seconds = 0;
  std::int64_t passes = 0;
  for (auto _ : ioState) {
    const auto start = TPlaylistBenchClock::now();
    playlist->BeginRead();
    TTimeValue sum = 0;
    for (int i = 0; i < count; ++i) sum += list.DoGetPlaylistItem(i)->GetEffectivePlaybackDuration();
    playlist->EndRead();
    benchmark::DoNotOptimize(sum);
    seconds += std::chrono::duration<double>(TPlaylistBenchClock::now() - start).count();
    ++passes;
  }
  ReportPass(ioState, seconds, passes, count);
}

// Every fixed time first, all the songs after them: each pass of BalanceFixTimes floats one song
// into the first gap, so the work grows with the square of the entries.
void BM_BalanceFixTimesWorstCase(benchmark::State& ioState) {
  const int count = static_cast<int>(ioState.range(0));
  TBenchInstance instance({&TCoreModule::ClassInfo()});
  for (auto _ : ioState) {
    ioState.PauseTiming();
    const Ref<IPlaylist> playlist = MakeRef<TPlaylist>(instance.Get(), true);
    playlist->BeginUpdate();
    playlist->SetBaseTime(EncodeTime(6, 0, 0));
    for (int hour = 0; hour < 24; ++hour) playlist->Add(BenchFixedTime(instance.Get(), 7 + hour));
    for (int i = 24; i < count; ++i) playlist->Add(BenchSong(instance.Get(), 86400.0 / count));
    playlist->EndUpdate();
    WaitUntilMessagesIdle();
    ioState.ResumeTiming();
    playlist->BalanceFixTimes();
    ioState.PauseTiming();
    WaitUntilMessagesIdle();
    ioState.ResumeTiming();
  }
}

QString BenchPlaylistFile(const QTemporaryDir& iFolder, std::int64_t iFormat) {
  return iFolder.filePath(iFormat == 0 ? QStringLiteral("bench.trp") : QStringLiteral("bench.trpj"));
}

void BM_SavePlaylistFile(benchmark::State& ioState) {
  const int count = static_cast<int>(ioState.range(1));
  TBenchInstance instance({&TCoreModule::ClassInfo()});
  const Ref<IPlaylist> playlist = BenchFilePlaylist(instance.Get(), count);
  WaitUntilMessagesIdle();
  QTemporaryDir folder;
  double seconds = 0;
  std::int64_t saves = 0;
  for (auto _ : ioState) {
    const auto start = TPlaylistBenchClock::now();
    SavePlaylistToFile(instance.Get(), playlist, BenchPlaylistFile(folder, ioState.range(0)));
    seconds += std::chrono::duration<double>(TPlaylistBenchClock::now() - start).count();
    ++saves;
    // The saved copy's messages keep the dispatch thread busy a while after it is gone: not on the
    // next save's time.
    ioState.PauseTiming();
    WaitUntilMessagesIdle();
    ioState.ResumeTiming();
  }
  ReportPass(ioState, seconds, saves, count);
}

void BM_LoadPlaylistFile(benchmark::State& ioState) {
  const int count = static_cast<int>(ioState.range(1));
  TBenchInstance instance({&TCoreModule::ClassInfo()});
  QTemporaryDir folder;
  const QString file = BenchPlaylistFile(folder, ioState.range(0));
  SavePlaylistToFile(instance.Get(), BenchFilePlaylist(instance.Get(), count), file);
  WaitUntilMessagesIdle();
  double seconds = 0;
  std::int64_t loads = 0;
  for (auto _ : ioState) {
    const auto start = TPlaylistBenchClock::now();
    const Ref<IPlaylist> loaded = CreatePlaylistFromFile(instance.Get(), file);
    seconds += std::chrono::duration<double>(TPlaylistBenchClock::now() - start).count();
    ++loads;
    if (loaded->GetCount() != count) ioState.SkipWithError("the file lost entries");
    ioState.PauseTiming();
    WaitUntilMessagesIdle();
    ioState.ResumeTiming();
  }
  ReportPass(ioState, seconds, loads, count);
}

// iCount distinct WAV files of 0.2 s (a tone whose pitch differs from file to file, 8 kHz mono to
// keep 20,000 of them small) and an M3U file that lists them; returns the M3U file's name.
QString WriteBenchM3U(const QTemporaryDir& iFolder, int iCount) {
  constexpr std::uint32_t kRate = 8000;
  QDir().mkpath(iFolder.filePath(QStringLiteral("songs")));
  QByteArray list;
  std::vector<std::int16_t> samples(kRate / 5);
  for (int i = 0; i < iCount; ++i) {
    for (std::size_t n = 0; n < samples.size(); ++n)
      samples[n] = static_cast<std::int16_t>((n / (10 + i % 40)) % 2 == 0 ? 8000 : -8000);
    const QString name = QStringLiteral("songs/Song %1.wav").arg(i);
    if (!WritePcm16Wav(iFolder.filePath(name), kRate, 1, samples)) return {};
    list += name.toUtf8() + '\n';
  }
  const QString filename = iFolder.filePath(QStringLiteral("day.m3u"));
  QFile file(filename);
  if (!file.open(QIODevice::WriteOnly) || file.write(list) != list.size()) return {};
  return filename;
}

// Gives every song a new modification time: a new version of each file, to be analysed anew.
void TouchBenchSongs(const QTemporaryDir& iFolder, int iCount, int iRound) {
  const QDateTime stamp = QDateTime::currentDateTimeUtc().addSecs(-3600 + iRound);
  for (int i = 0; i < iCount; ++i) {
    QFile file(iFolder.filePath(QStringLiteral("songs/Song %1.wav").arg(i)));
    if (file.open(QIODevice::ReadWrite)) file.setFileTime(stamp, QFileDevice::FileModificationTime);
  }
}

// A running playout with one playlist on the no-audio output, in a temporary root folder; with
// iPeakData, the station window's module with its peak data service too.
struct TBenchPlayout {
  QTemporaryDir Folder;
  Ref<TPlayoutInstance> Playout;

  explicit TBenchPlayout(bool iPeakData = false) {
    TuneMemoryAllocator();
    QDir().mkpath(Folder.filePath(QStringLiteral("config")));
    TInstanceArguments arguments;
    arguments.RootFolder = Folder.path();
    arguments.ModuleClasses = {&TCoreModule::ClassInfo(), &TBassAudioModule::ClassInfo(),
                               &TPlaylistModule::ClassInfo()};
    if (iPeakData) arguments.ModuleClasses.push_back(&TCoreGUIModule::ClassInfo());
    Playout = TPlayoutInstance::Create(arguments);
    Playout->Initialize();
    Playout->GetDeviceConfig()->SetSingleAssignment(adtPlayback, QStringLiteral("Default"), kNoAudioDeviceID);
    Playout->InitializePlayout();
    WaitUntilMessagesIdle();
  }
  ~TBenchPlayout() {
    WaitUntilMessagesIdle();
    Playout->Finalize();
  }
};

// "PLAYLIST 1 LOAD" of an M3U of distinct files through a running playout, measured in processor
// time of the whole program (every thread) until every queue and the import's analysis are idle.
// The playout has the peak data service, as the station's window does: each analysis hands it the
// file's peaks.
// Argument 1: 1 gives every file a new date before each load, so that each load analyses every
// file (the first load of a day's playlist); 0 loads files whose analysis is known (after one
// untimed load), which must cost no analysis.
void BM_LoadCommand(benchmark::State& ioState) {
  const int count = static_cast<int>(ioState.range(0));
  const bool newFiles = ioState.range(1) != 0;
  TBenchPlayout playout(true);
  const Ref<IInstanceData> instance(playout.Playout.Get());
  const QString file = WriteBenchM3U(playout.Folder, count);
  if (file.isEmpty()) {
    ioState.SkipWithError("the files could not be written");
    return;
  }
  const QString command = QStringLiteral("PLAYLIST 1 LOAD ") + file;
  const auto load = [&] {
    instance->GetRemoteController()->ExecuteCommand(command);
    WaitUntilMessagesIdle();
  };
  if (!newFiles) load();
  double seconds = 0;
  std::int64_t loads = 0, analyses = 0;
  for (auto _ : ioState) {
    ioState.PauseTiming();
    if (newFiles) TouchBenchSongs(playout.Folder, count, static_cast<int>(loads));
    WaitUntilMessagesIdle();
    const std::int64_t analysesBefore = TBassFileAnalyzer::PassesRun();
    ioState.ResumeTiming();
    const double start = ProcessCPUSeconds();
    load();
    const double used = ProcessCPUSeconds() - start;
    ioState.SetIterationTime(used);
    seconds += used;
    ++loads;
    analyses += TBassFileAnalyzer::PassesRun() - analysesBefore;
    if (playout.Playout->GetPlaybackControl(0)->GetCount() != count) ioState.SkipWithError("entries were lost");
  }
  ReportPass(ioState, seconds, loads, count);
  ioState.counters["analyses"] = static_cast<double>(analyses) / static_cast<double>(loads);
  // What the peak data service holds: the peaks of every file analysed.
  const Ref<ISQLResultSet> blocks =
      CreateSQLConnection(QStringLiteral("Database=%1;DriverID=SQLite").arg(playout.Folder.filePath(QStringLiteral("peakdata.db"))))
          ->PrepareStatement(QStringLiteral("SELECT COUNT(*) FROM peakdata2"))
          ->ExecuteQueryPrepared();
  ioState.counters["peak_blocks"] = blocks->First() ? blocks->GetInt(1) : 0;
  ioState.SetComplexityN(count);
}

// A station of the program in its own root folder, its players on the no-audio output.
QString MakeBenchStation(const QString& iRoot) {
  QDir().mkpath(iRoot + QStringLiteral("/config"));
  QFile devices(iRoot + QStringLiteral("/config/devices.ini"));
  if (devices.open(QIODevice::WriteOnly)) devices.write("[Playback]\r\nPlayer0_0=NOAUDIO\r\nPlayer0_1=NOAUDIO\r\n");
  return iRoot;
}

// Processor seconds of one run of the program ("-mode selftest") on a new station that gives it
// iCommands and ends once every queue and the import's analysis are idle; negative when it failed.
double RunProgram(const QString& iRoot, const QString& iCommands) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // A loaded machine may take minutes over 20,000 files: the self test's limit is no measure here.
  environment.insert(QStringLiteral("TREVALON_SELFTEST_LIMIT"), QStringLiteral("3600"));
  const double before = ChildrenCPUSeconds();
  QProcess program;
  program.setProcessEnvironment(environment);
  program.setStandardOutputFile(QProcess::nullDevice());
  program.setStandardErrorFile(iRoot + QStringLiteral("/stderr.txt"));
  program.start(QStringLiteral(TREVALON_PROGRAM),
                {QStringLiteral("-rootfolder"), MakeBenchStation(iRoot), QStringLiteral("-mode"),
                 QStringLiteral("selftest"), iCommands});
  if (!program.waitForFinished(-1) || program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0)
    return -1;
  return ChildrenCPUSeconds() - before;
}

// "PLAYLIST 1 LOAD" of an M3U of new distinct files in the program itself, with every module the
// station has: processor time of the whole process (every thread) for a run of "-mode selftest"
// that loads the list and ends once the import's analysis has filled every entry in, less a run of
// the same station loading an empty list, run right before it (the start, the end and the saving of
// the default playlist with its entries are in the first and not the second). Argument 0: the
// entries; 1: 1 with busy loops, twice as many as cores, beside the program. Counter "reference_s":
// the run with the empty list.
void BM_LoadCommandInProgram(benchmark::State& ioState) {
  const int count = static_cast<int>(ioState.range(0));
  QTemporaryDir folder;
  const QString file = WriteBenchM3U(folder, count);
  QFile empty(folder.filePath(QStringLiteral("empty.m3u")));
  if (file.isEmpty() || !empty.open(QIODevice::WriteOnly)) {
    ioState.SkipWithError("the files could not be written");
    return;
  }
  empty.close();
  std::unique_ptr<THogs> hogs;
  if (ioState.range(1) != 0) hogs = std::make_unique<THogs>(2 * std::max(1u, std::thread::hardware_concurrency()));
  double seconds = 0, reference = 0;
  std::int64_t loads = 0;
  for (auto _ : ioState) {
    ioState.PauseTiming();
    TouchBenchSongs(folder, count, static_cast<int>(loads));
    const QString round = folder.filePath(QStringLiteral("round%1-").arg(loads));
    const double without = RunProgram(round + QStringLiteral("empty"), QStringLiteral("PLAYLIST 1 LOAD ") + empty.fileName());
    const double with = RunProgram(round + QStringLiteral("load"), QStringLiteral("PLAYLIST 1 LOAD ") + file);
    ioState.ResumeTiming();
    if (without < 0 || with < 0) {
      ioState.SkipWithError("the program failed (stderr.txt in its station)");
      folder.setAutoRemove(false);
      return;
    }
    ioState.SetIterationTime(with - without);
    seconds += with - without;
    reference += without;
    ++loads;
  }
  ReportPass(ioState, seconds, loads, count);
  ioState.counters["reference_s"] = reference / static_cast<double>(loads);
}

// Bytes of the heap in use (small blocks and mapped large ones).
double HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
}

// What a file entry keeps on the heap once everything settled, per entry: argument 0 makes bare
// items alone (what the item itself costs), 1 loads a ".trp" file of them into a playlist, 2 loads
// the same file into a running playout by "PLAYLIST 1 LOAD". Goal at most about 2 KB per loaded
// entry. Counter "bytes_per_item".
void BM_MemoryPerItem(benchmark::State& ioState) {
  const int way = static_cast<int>(ioState.range(0));
  const int count = static_cast<int>(ioState.range(1));
  TBenchPlayout playout;
  const Ref<IInstanceData> instance(playout.Playout.Get());
  const QString file = BenchPlaylistFile(playout.Folder, 0);
  if (way != 0) SavePlaylistToFile(instance, BenchFilePlaylist(instance, count), file);
  const Ref<IPlaybackControl> control = playout.Playout->GetPlaybackControl(0);
  // One round: a second load into the playout would only replace the first.
  double bytes = 0;
  std::int64_t rounds = 0;
  for (auto _ : ioState) {
    WaitUntilMessagesIdle();
    const double before = HeapInUse();
    std::vector<Ref<IPlaylistItem>> bare;
    Ref<IPlaylist> loaded;
    if (way == 0) {
      bare.reserve(static_cast<std::size_t>(count));
      for (int i = 0; i < count; ++i) {
        const Ref<TFilePlaylistItem> item = MakeRef<TFilePlaylistItem>(instance);
        item->SetFilename(QStringLiteral("/music/Künstler %1/Titel %2.mp3").arg(i % 97).arg(i));
        bare.push_back(Ref<IPlaylistItem>(item));
      }
    } else if (way == 1) {
      loaded = CreatePlaylistFromFile(instance, file);
    } else {
      instance->GetRemoteController()->ExecuteCommand(QStringLiteral("PLAYLIST 1 LOAD ") + file);
    }
    WaitUntilMessagesIdle();
    bytes += HeapInUse() - before;
    ++rounds;
    const int held = way == 0 ? static_cast<int>(bare.size()) : way == 1 ? loaded->GetCount() : control->GetCount();
    if (held != count) ioState.SkipWithError("entries were lost");
  }
  ioState.counters["bytes_per_item"] = bytes / static_cast<double>(rounds) / count;
}

// The default playlist taken at start (argument 0: "default0.trp" in the configuration folder, as
// a front end loads it) beside "PLAYLIST 1 LOAD" of the same ".trp" file (1), each into a playout
// just started, in wall time until every queue is idle, with the heap that stays per entry
// ("bytes_per_entry") and the resident memory the load added per entry ("rss_bytes_per_entry", what
// a station sees of the process). Goal: the start at most 1.2 times the LOAD.
constexpr std::uint32_t kDefaultPlaylistWaitMs = 30 * 60 * 1000;

void BM_DefaultPlaylist(benchmark::State& ioState) {
  const bool atStart = ioState.range(0) == 0;
  const int count = static_cast<int>(ioState.range(1));
  double bytes = 0, resident = 0;
  std::int64_t rounds = 0;
  for (auto _ : ioState) {
    TBenchPlayout playout;
    const Ref<IInstanceData> instance(playout.Playout.Get());
    const QString file = playout.Folder.filePath(QStringLiteral("config/default0.trp"));
    SavePlaylistToFile(instance, BenchFilePlaylist(instance, count), file);
    WaitUntilMessagesIdle();
    // What making and saving the file freed goes back to the system first, so that the resident
    // memory counts what the load keeps.
    malloc_trim(0);
    const double before = HeapInUse(), residentBefore = ResidentMegabytes();
    const auto start = std::chrono::steady_clock::now();
    if (atStart)
      LoadDefaultPlaylists(Supports<IPlayoutInstance>(instance));
    else
      instance->GetRemoteController()->ExecuteCommand(QStringLiteral("PLAYLIST 1 LOAD ") + file);
    // Beyond the minute the wait gives by default: a LOAD of 100,000 entries took longer, and its
    // time was the wait's limit.
    if (!WaitUntilMessagesIdle(kDefaultPlaylistWaitMs)) ioState.SkipWithError("the queues never became idle");
    ioState.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    bytes += (HeapInUse() - before) / count;
    resident += (ResidentMegabytes() - residentBefore) * 1024 * 1024 / count;
    ++rounds;
    if (playout.Playout->GetPlaybackControl(0)->GetCount() != count) ioState.SkipWithError("entries were lost");
  }
  ioState.counters["bytes_per_entry"] = bytes / static_cast<double>(rounds);
  ioState.counters["rss_bytes_per_entry"] = resident / static_cast<double>(rounds);
}

// A day of entries and two edited versions of it, each with ten edits (five entries inserted, five
// deleted, at places spread over the day), the versions sharing the day's items as a view's
// playlist shares them with the view.
struct TBenchVersions {
  Ref<IPlaylist> Base, Ours, Theirs;
};

Ref<IPlaylist> BenchEditedVersion(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iBase, int iFirst) {
  const Ref<IPlaylist> version = MakeRef<TPlaylist>(iInstance, true);
  version->Append(iBase, true);
  const int step = iBase->GetCount() / 6;
  for (int edit = 0; edit < 5; ++edit) {
    version->Insert(iFirst + edit * step, BenchSong(iInstance, 180));
    version->Delete(iFirst + edit * step + step / 2);
  }
  return version;
}

TBenchVersions BenchVersions(const Ref<IInstanceData>& iInstance, int iCount) {
  TBenchVersions versions;
  versions.Base = MakeRef<TPlaylist>(iInstance, true);
  {
    TUpdateGuard guard(*versions.Base);
    for (int i = 0; i < iCount; ++i) {
      const Ref<IPlaylistItem> item = BenchSong(iInstance, 180);
      item->SetTitle(QStringLiteral("Song %1").arg(i));
      versions.Base->Add(item);
    }
  }
  versions.Ours = BenchEditedVersion(iInstance, versions.Base, iCount / 20);
  versions.Theirs = BenchEditedVersion(iInstance, versions.Base, iCount / 10);
  return versions;
}

// The three-way merge of a day of 20,000 entries with ten edits on each side, in processor time of
// the calling thread (the fixture's playout threads run beside it): BM_MergeDiff is the merge's
// Diff ("peak_bytes_per_entry": how far the heap held through operator new rose during it, per
// entry; "set_ms": the three SetPlaylist before, which clone the playlists and take every entry's
// identity and content hash once; "first_ms": the first Diff, which reads the sides' arrays from
// memory long written, where the reference's lists were made just before it, so that the mean is
// of many runs, not mostly of that one); BM_MergeSubsequence
// is the Diff's subsequence of ours against the base (argument 0: entries compared by the numbers
// the merge gives them, one per entry sharing a unique ID or a summary) beside the subsequence the list views'
// synchronisation (SyncListTreeNodes) computes of the same two lists by item identity (argument 1).
// Goal: the merge's work at most 3x the synchronisation's subsequence, memory linear in the
// entries.
void BM_MergeDiff(benchmark::State& ioState) {
  const int count = static_cast<int>(ioState.range(0));
  TBenchPlayout playout;
  const Ref<IInstanceData> instance(playout.Playout.Get());
  const TBenchVersions versions = BenchVersions(instance, count);
  TPlaylistMerger merger(instance, 3);
  const double setStart = ThreadCPUSeconds();
  merger.SetPlaylist(msBase, versions.Base);
  merger.SetPlaylist(msOurs, versions.Ours);
  merger.SetPlaylist(msTheirs, versions.Theirs);
  ioState.counters["set_ms"] = (ThreadCPUSeconds() - setStart) * 1000;
  std::size_t peak = 0;
  double first = -1;
  for (auto _ : ioState) {
    const double start = ThreadCPUSeconds();
    HeapPeak::Reset();
    merger.Diff();
    peak = std::max(peak, HeapPeak::Growth());
    const double seconds = ThreadCPUSeconds() - start;
    ioState.SetIterationTime(seconds);
    if (first < 0) first = seconds;
  }
  ioState.counters["first_ms"] = first * 1000;
  ioState.counters["rows"] = merger.GetCount();
  ioState.counters["peak_bytes_per_entry"] = static_cast<double>(peak) / count;
}

std::vector<const IInterface*> BenchIdentities(IPlaylist& iPlaylist) {
  std::vector<const IInterface*> identities;
  for (int i = 0; i < iPlaylist.GetCount(); ++i) identities.push_back(iPlaylist.GetListItem(i).Get());
  return identities;
}

void BM_MergeSubsequence(benchmark::State& ioState) {
  const bool merge = ioState.range(0) == 0;
  const int count = static_cast<int>(ioState.range(1));
  TBenchPlayout playout;
  const Ref<IInstanceData> instance(playout.Playout.Get());
  const TBenchVersions versions = BenchVersions(instance, count);
  TPlaylistMerger merger(instance, 3);
  merger.SetPlaylist(msBase, versions.Base);
  merger.SetPlaylist(msOurs, versions.Ours);
  const std::vector<const IInterface*> shown = BenchIdentities(*versions.Base);
  const std::vector<const IInterface*> listed = BenchIdentities(*versions.Ours);
  // Numbered as the merger numbers them.
  TItemIdentities identities;
  for (TMergeSide side : {msBase, msOurs})
    for (const TItemID& id : merger.GetIDList(side)) identities.Add(id.Key);
  std::vector<int> ours, base;
  for (const TItemID& id : merger.GetIDList(msOurs)) ours.push_back(identities.Of(id.Key));
  for (const TItemID& id : merger.GetIDList(msBase)) base.push_back(identities.Of(id.Key));
  if (!identities.Exact()) ioState.SkipWithError("the entries' numbers do not tell who they are");
  std::size_t length = 0;
  for (auto _ : ioState) {
    const double start = ThreadCPUSeconds();
    if (merge) {
      std::vector<int> common;
      ComputeListDiff(ours, base, common, {TListDiffLimits().TableCells, std::size_t(-1)});
      length = common.size();
    } else {
      std::vector<const IInterface*> common;
      ComputeListDiff(shown, listed, common);
      length = common.size();
    }
    ioState.SetIterationTime(ThreadCPUSeconds() - start);
  }
  ioState.counters["common"] = static_cast<double>(length);
}

}  // namespace

BENCHMARK(BM_MergeDiff)->Arg(20000)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeSubsequence)->ArgsProduct({{0, 1}, {20000}})->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryPerItem)->ArgsProduct({{0, 1, 2}, {20000}})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DefaultPlaylist)
    ->ArgsProduct({{0, 1}, {20000, 100000}})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCommand)
    ->ArgsProduct({{5000, 20000}, {1, 0}})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCommandInProgram)
    ->ArgsProduct({{5000, 20000}, {0, 1}})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePlaylistFile)->ArgsProduct({{0, 1}, {10000, 20000}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPlaylistFile)->ArgsProduct({{0, 1}, {10000, 20000}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimingPassAfterOneChange)->Arg(1000)->Arg(5000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEveryDuration)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BalanceFixTimesWorstCase)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
