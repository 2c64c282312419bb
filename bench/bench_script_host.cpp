// The program's scripts in a running instance: an event of a background script (the message posted
// to the script's queue until ONITEMSTART has returned, on the script's own thread) beside the bare
// delivery of a message to a queue, and RUNSCRIPT's work for a 1,000-line script (engine object with
// every plug-in and unit, compiling, running). Targets: an event under 20 us beyond the delivery;
// RUNSCRIPT under 50 ms. The program's interfaces through their generated glue: one
// IPlaylistItem.GetTitle call, and a script walking a 5,000-item playlist reading title, artist and
// duration, beside the same calls in C++ (the floor). Targets: a call under 1 us; the walk at most
// 10 ms. A background script feeding on its own events (a command, runtime data, a log line): the
// loop ends within 100 ms, and the resident memory grows by at most 50 MB over its rounds.
#include "BenchProcessStat.h"

#include "Actions/TStubPlaybackControl.h"

#include "modules/Core/TCoreModule.h"
#include "modules/REST/TRESTScriptPlugin.h"
#include "modules/Scripting/GUI/TScriptingModule.h"
#include "modules/Scripting/TNotificationScript.h"
#include "modules/Scripting/TTrevalonScript.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Logging/LoggerMessages.h"
#include "Classes/Objects/IMessageDispatcher.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TDefaultMessageQueue.h"
#include "Classes/Objects/TMessageActivity.h"
#include "Classes/Scripting/INotificationScriptList.h"
#include "Classes/Scripting/IScript.h"
#include "Classes/Scripting/TBaseScriptPlugin.h"
#include "Playlist/TDummyPlaylistItem.h"
#include "Playlist/TFilePlaylistItem.h"
#include "Playlist/TPlaylist.h"
#include "platform/script/ScriptMarshal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using TScriptBenchClock = std::chrono::steady_clock;

// When the script's event last called BenchEventDone, and how often.
std::atomic<long long> gScriptBenchDoneAt{0};
std::atomic<long> gScriptBenchDone{0};

void ScriptBenchEventDone() {
  gScriptBenchDoneAt.store(TScriptBenchClock::now().time_since_epoch().count(), std::memory_order_release);
  gScriptBenchDone.fetch_add(1, std::memory_order_release);
}

// Gives the bench's scripts the call that marks an event's end.
class TScriptBenchPlugin : public TBaseScriptPlugin {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = TInstanceObjectClass::Declare<TScriptBenchPlugin, TBaseScriptPlugin>(
        QStringLiteral("TScriptBenchPlugin"), {});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseScriptPlugin::TBaseScriptPlugin;
  void OnCreate(const Ref<IScript>&) override {}
  void OnCompile(const Ref<IScript>& iScript) override {
    iScript->AddFunction(ScriptFunction(&ScriptBenchEventDone), QStringLiteral("procedure BenchEventDone;"));
  }
  void Finalize() override {}
};

class TScriptBenchPlayout : public TStubPlayoutInstance {
public:
  static Ref<TScriptBenchPlayout> Create(const TInstanceArguments& iArguments) {
    Ref<TScriptBenchPlayout> instance(new TScriptBenchPlayout(iArguments));
    instance->Release();
    return instance;
  }
  // No playlists: the bench's scripts need none.
  int GetPlaybackControlCount() override { return 0; }
  Ref<IPlaybackControl> GetPlaybackControl(int) override { throw ERangeError("Range check error"); }

private:
  explicit TScriptBenchPlayout(const TInstanceArguments& iArguments) : TStubPlayoutInstance(iArguments) {}
};

// A playout instance with the core, scripting and REST script modules in a temporary root folder;
// iBackgroundScript (when given) is its one background script, started and loaded.
struct TScriptBenchInstance {
  QTemporaryDir Folder;
  Ref<TScriptBenchPlayout> Playout;
  Ref<TNotificationScript> Entry;

  explicit TScriptBenchInstance(const QByteArray& iBackgroundScript = {}) {
    QDir().mkpath(Folder.path() + QStringLiteral("/config"));
    TInstanceArguments arguments;
    arguments.RootFolder = Folder.path();
    arguments.ModuleClasses = {&TCoreModule::ClassInfo(), &TScriptingModule::ClassInfo()};
    Playout = TScriptBenchPlayout::Create(arguments);
    const Ref<IFactory> factory = Playout->GetFactory();
    factory->RegisterClass(IScriptPlugin::IID, TRESTScriptPlugin::ClassInfo().CreateAdapter(), 0);
    factory->RegisterClass(IScriptPlugin::IID, TScriptBenchPlugin::ClassInfo().CreateAdapter(), 0);
    if (!iBackgroundScript.isEmpty()) {
      const QString file = Folder.path() + QStringLiteral("/events.trs");
      QFile out(file);
      if (out.open(QIODevice::WriteOnly)) out.write(iBackgroundScript);
      out.close();
      const Ref<IConfiguration> config = Playout->GetConfig();
      config->WriteString(QStringLiteral("scripting"), QStringLiteral("NotificationScript0"), QStringLiteral("Type"),
                          QStringLiteral("NotificationScript"));
      config->WriteString(QStringLiteral("scripting"), QStringLiteral("NotificationScript0"),
                          QStringLiteral("Filename"), file);
    }
    Playout->Initialize();
    if (iBackgroundScript.isEmpty()) return;
    Playout->Startup();
    const Ref<IScriptingModule> module = GetModule<IScriptingModule>(Ref<IInstanceData>(Playout), true);
    Entry = Supports<TNotificationScript>(module->GetNotificationScripts()->GetListItem(0));
    const auto deadline = TScriptBenchClock::now() + std::chrono::seconds(60);
    while (Entry && !Entry->Script() && TScriptBenchClock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~TScriptBenchInstance() {
    Entry = {};
    if (Playout) {
      Playout->Shutdown();
      TMessageActivity::WaitUntilIdle();
      Playout->Finalize();
    }
  }
};

void ReportScriptBenchLatency(benchmark::State& ioState, std::vector<double>& ioMicroseconds) {
  if (ioMicroseconds.empty()) return;
  std::sort(ioMicroseconds.begin(), ioMicroseconds.end());
  auto at = [&](double iQuantile) {
    return ioMicroseconds[static_cast<std::size_t>(iQuantile * static_cast<double>(ioMicroseconds.size() - 1))];
  };
  ioState.counters["p50_us"] = at(0.50);
  ioState.counters["p99_us"] = at(0.99);
}

// Post and wait until the handler ran: the part of an event that is the message's delivery.
void BM_MessageDeliveryBaseline(benchmark::State& ioState) {
  TScriptBenchInstance bench;
  TDefaultMessageQueue queue(Ref<IInstanceData>(bench.Playout), false, QStringLiteral("TScriptBenchQueue"));
  queue.SetHandlers([](const Ref<IBaseMessage>&) { ScriptBenchEventDone(); });
  const Ref<IBaseMessage> message = MakeRef<TBaseMessage>(QStringLiteral("PING"), 0);
  std::vector<double> latencies;
  for (auto _ : ioState) {
    const long before = gScriptBenchDone.load();
    const auto posted = TScriptBenchClock::now();
    bench.Playout->GetMessageDispatcher()->PostMessage(queue.GetHandle(), message);
    while (gScriptBenchDone.load(std::memory_order_acquire) == before) std::this_thread::yield();
    const auto done = TScriptBenchClock::time_point(TScriptBenchClock::duration(gScriptBenchDoneAt.load()));
    latencies.push_back(std::chrono::duration<double, std::micro>(done - posted).count());
  }
  TMessageActivity::WaitUntilIdle();
  ReportScriptBenchLatency(ioState, latencies);
}
BENCHMARK(BM_MessageDeliveryBaseline)->UseRealTime();

// "ITEM_START" posted to a background script's queue until its ONITEMSTART has returned.
void BM_BackgroundScriptEvent(benchmark::State& ioState) {
  TScriptBenchInstance bench(
      "procedure OnItemStart(Item: IPlaylistItem; Region: Integer; OnAir: Boolean; UniqueID: string);\n"
      "begin if OnAir and (Region = 0) then BenchEventDone; end;\n");
  if (!bench.Entry || !bench.Entry->Script()) {
    ioState.SkipWithError("the background script did not load");
    return;
  }
  const Ref<IPlaylistItem> item = MakeRef<TDummyPlaylistItem>(Ref<IInstanceData>(bench.Playout));
  const Ref<IBaseMessage> message = MakeRef<TBaseMessage>(
      kItemStartMessage,
      QVariantList{QVariant::fromValue(Ref<IBasePlaylistItem>(item)), 0u, true, QStringLiteral("{ID}")}, 0);
  const TMessageHandle handle = bench.Entry->GetMessageHandle();
  std::vector<double> latencies;
  for (auto _ : ioState) {
    const long before = gScriptBenchDone.load();
    const auto posted = TScriptBenchClock::now();
    bench.Playout->GetMessageDispatcher()->PostMessage(handle, message);
    while (gScriptBenchDone.load(std::memory_order_acquire) == before) std::this_thread::yield();
    const auto done = TScriptBenchClock::time_point(TScriptBenchClock::duration(gScriptBenchDoneAt.load()));
    latencies.push_back(std::chrono::duration<double, std::micro>(done - posted).count());
  }
  ReportScriptBenchLatency(ioState, latencies);
}
BENCHMARK(BM_BackgroundScriptEvent)->UseRealTime();

// 1,000 lines that use the program's API: routines, loops, strings, string lists, runtime data.
QString ScriptBenchThousandLines() {
  QString text = QStringLiteral("var Total: Integer;\n");
  int lines = 1;
  for (int routine = 0; lines < 990; ++routine) {
    text += QStringLiteral(
                "function R%1(n: Integer): string;\n"
                "var i: Integer; s: string; l: TStringList;\n"
                "begin\n"
                "  l := TStringList.Create;\n"
                "  for i := 1 to n do l.Add(IntToHex(i * %1, 4));\n"
                "  s := l.Text;\n"
                "  l.Free;\n"
                "  if Length(s) > 0 then SetRuntimeData('R%1', IntToStr(Length(s)));\n"
                "  Result := GetRuntimeData('R%1');\n"
                "end;\n")
                .arg(routine);
    lines += 10;
  }
  text += QStringLiteral("begin Total := Length(R0(10) + R1(10)); end.\n");
  return text;
}

// What RUNSCRIPT does for a file: an engine object with every plug-in, the text, compiling and
// running it.
void BM_RunScriptThousandLines(benchmark::State& ioState) {
  TScriptBenchInstance bench;
  const QStringList text = ScriptBenchThousandLines().split(QLatin1Char('\n'));
  for (auto _ : ioState) {
    TTrevalonScript script(Ref<IInstanceData>(bench.Playout), nullptr);
    script.Script() = text;
    try {
      script.Compile();
      script.Execute();
    } catch (const Exception& error) {
      ioState.SkipWithError(error.Message().toStdString().c_str());
      return;
    }
  }
  ioState.counters["lines"] = static_cast<double>(text.size());
}
BENCHMARK(BM_RunScriptThousandLines)->Unit(benchmark::kMillisecond);

// Compiles iText (declarations only) as RUNSCRIPT's engine object would and returns it, or nothing
// with the failure reported.
std::unique_ptr<TTrevalonScript> CompileScriptBench(benchmark::State& ioState, TScriptBenchInstance& ioBench,
                                                    const QString& iText) {
  auto script = std::make_unique<TTrevalonScript>(Ref<IInstanceData>(ioBench.Playout), nullptr);
  script->Script() = (iText + QStringLiteral("\nbegin end.")).split(QLatin1Char('\n'));
  try {
    script->Compile();
  } catch (const Exception& error) {
    ioState.SkipWithError(error.Message().toStdString().c_str());
    return {};
  }
  return script;
}

Ref<IPlaylistItem> ScriptBenchItem(TScriptBenchInstance& ioBench, int iNumber) {
  auto item = MakeRef<TFilePlaylistItem>(Ref<IInstanceData>(ioBench.Playout));
  item->SetTitle(QStringLiteral("Title %1").arg(iNumber));
  item->SetArtist(QStringLiteral("Artist %1").arg(iNumber));
  item->SetFilename(QStringLiteral("/music/%1.mp3").arg(iNumber));
  item->SetDuration(180.0 + iNumber % 60);
  return Ref<IPlaylistItem>(item);
}

// GetTitle n times in a script loop; per call, the loop's turn and Length included.
void BM_ScriptInterfaceCall(benchmark::State& ioState) {
  TScriptBenchInstance bench;
  const auto script = CompileScriptBench(ioState, bench, QStringLiteral(
      "function Titles(Item: IPlaylistItem; n: Integer): Integer;\n"
      "var i: Integer;\n"
      "begin Result := 0; for i := 1 to n do Result := Result + Length(Item.GetTitle); end;"));
  if (!script) return;
  const TScriptMethod titles = script->GetProcMethod(QStringLiteral("Titles"));
  const Ref<IPlaylistItem> item = ScriptBenchItem(bench, 1);
  constexpr int kCalls = 100000;
  for (auto _ : ioState)
    benchmark::DoNotOptimize(titles.Call({TScriptValue::Interface(item.Get()), ScriptValueOf(kCalls)}));
  ioState.SetItemsProcessed(ioState.iterations() * kCalls);
}
BENCHMARK(BM_ScriptInterfaceCall)->Unit(benchmark::kMillisecond);

void BM_ScriptInterfaceCallInCpp(benchmark::State& ioState) {
  TScriptBenchInstance bench;
  const Ref<IPlaylistItem> item = ScriptBenchItem(bench, 1);
  constexpr int kCalls = 100000;
  for (auto _ : ioState) {
    qsizetype total = 0;
    for (int i = 1; i <= kCalls; ++i) total += item->GetTitle().size();
    benchmark::DoNotOptimize(total);
  }
  ioState.SetItemsProcessed(ioState.iterations() * kCalls);
}
BENCHMARK(BM_ScriptInterfaceCallInCpp)->Unit(benchmark::kMillisecond);

Ref<IPlaylist> ScriptBenchPlaylist(TScriptBenchInstance& ioBench) {
  auto playlist = MakeRef<TPlaylist>(Ref<IInstanceData>(ioBench.Playout));
  for (int i = 0; i < 5000; ++i) playlist->Add(Ref<IInterface>(ScriptBenchItem(ioBench, i)));
  return Ref<IPlaylist>(playlist);
}

// The walk over 5,000 items reading title, artist and duration.
void BM_ScriptPlaylistWalk(benchmark::State& ioState) {
  TScriptBenchInstance bench;
  const auto script = CompileScriptBench(ioState, bench, QStringLiteral(
      "function Walk(P: IPlaylist): Double;\n"
      "var i: Integer; Item: IPlaylistItem;\n"
      "begin\n"
      "  Result := 0;\n"
      "  for i := 0 to P.GetCount - 1 do\n"
      "  begin\n"
      "    Item := P.GetItem(i);\n"
      "    Result := Result + Length(Item.GetTitle) + Length(Item.GetArtist) + Item.GetDuration;\n"
      "  end;\n"
      "end;"));
  if (!script) return;
  const TScriptMethod walk = script->GetProcMethod(QStringLiteral("Walk"));
  const Ref<IPlaylist> playlist = ScriptBenchPlaylist(bench);
  for (auto _ : ioState) benchmark::DoNotOptimize(walk.Call({TScriptValue::Interface(playlist.Get())}));
  ioState.SetItemsProcessed(ioState.iterations() * playlist->GetCount());
}
BENCHMARK(BM_ScriptPlaylistWalk)->Unit(benchmark::kMillisecond);

void BM_ScriptPlaylistWalkInCpp(benchmark::State& ioState) {
  TScriptBenchInstance bench;
  const Ref<IPlaylist> playlist = ScriptBenchPlaylist(bench);
  for (auto _ : ioState) {
    double total = 0;
    for (int i = 0; i < playlist->GetCount(); ++i) {
      const Ref<IPlaylistItem> item = playlist->GetItem(i);
      total += static_cast<double>(item->GetTitle().size() + item->GetArtist().size()) + item->GetDuration();
    }
    benchmark::DoNotOptimize(total);
  }
  ioState.SetItemsProcessed(ioState.iterations() * playlist->GetCount());
}
BENCHMARK(BM_ScriptPlaylistWalkInCpp)->Unit(benchmark::kMillisecond);

// A background script that feeds on its own events: its procedure answers the event with what
// raises the same event again (the command it runs, the runtime data it sets, the line it logs).
// The program hands none of that back to it; each round is the trigger until every queue is idle
// again, beside the lines the system log got in it and what the process's resident memory grew by
// over the rounds. Target: the loop ends within 100 ms, with the one line its procedure wrote (and,
// in its first round, the one saying it was not fed back), the memory within 50 MB.
struct TFeedbackLoop {
  const char* Name;
  const char* Script;
  std::function<void(TScriptBenchPlayout&)> Trigger;
};

const TFeedbackLoop kFeedbackLoops[] = {
    {"command",
     "procedure OnExecuteCommand(Command: string); begin ExecuteCommand(Command + ' AGAIN'); end;\n",
     [](TScriptBenchPlayout& iPlayout) {
       iPlayout.GetRemoteController()->ExecuteCommand(QStringLiteral("GO"));
     }},
    {"runtime_data",
     "procedure OnRuntimeDataChange(Key: string; Value: string); begin SetRuntimeData(Key, Value + 'x'); "
     "end;\n",
     [](TScriptBenchPlayout& iPlayout) {
       static int round = 0;
       iPlayout.SetRuntimeData(QStringLiteral("k"), QString::number(++round));
     }},
    {"system_log",
     "procedure OnSystemLog(Category: TLogCategory; Text: string); begin SystemLog('saw ' + Text); end;\n",
     [](TScriptBenchPlayout& iPlayout) {
       iPlayout.GetLogger()->SystemLog(lcInfo, QStringLiteral("outside"), false);
     }},
};

void BM_ScriptFeedbackLoop(benchmark::State& ioState) {
  const TFeedbackLoop& loop = kFeedbackLoops[ioState.range(0)];
  ioState.SetLabel(loop.Name);
  TScriptBenchInstance bench(loop.Script);
  if (!bench.Entry || !bench.Entry->Script()) {
    ioState.SkipWithError("the background script did not load");
    return;
  }
  std::atomic<long> lines{0};
  TDefaultMessageQueue log(Ref<IInstanceData>(bench.Playout), false, QStringLiteral("TScriptBenchLog"));
  log.SetHandlers([&](const Ref<IBaseMessage>& iMessage) {
    if (iMessage->GetMessageType() == kLoggerSystemLogMessage) lines.fetch_add(1);
  });
  bench.Playout->GetLogger()->AddObserver(log.GetHandle());
  TMessageActivity::WaitUntilIdle();
  lines = 0;
  double longest = 0;
  const double residentBefore = ResidentMegabytes();
  for (auto _ : ioState) {
    const auto start = TScriptBenchClock::now();
    loop.Trigger(*bench.Playout);
    TMessageActivity::WaitUntilIdle();
    longest = std::max(longest,
                       std::chrono::duration<double, std::milli>(TScriptBenchClock::now() - start).count());
  }
  bench.Playout->GetLogger()->RemoveObserver(log.GetHandle());
  ioState.counters["max_ms"] = longest;
  ioState.counters["rss_growth_mb"] = ResidentMegabytes() - residentBefore;
  ioState.counters["lines_per_round"] =
      static_cast<double>(lines.load()) / static_cast<double>(ioState.iterations());
}
BENCHMARK(BM_ScriptFeedbackLoop)
    ->DenseRange(0, 2)
    ->Iterations(50)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
