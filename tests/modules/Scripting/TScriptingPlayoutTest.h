#pragma once

#include "Actions/TStubPlaybackControl.h"
#include "Classes/Instance/TInstanceTest.h"

#include "modules/Core/TCoreModule.h"
#include "modules/Scripting/GUI/TScriptingModule.h"
#include "modules/Scripting/TTrevalonScript.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Logging/ILogger.h"

#include <QDir>

#include <chrono>
#include <condition_variable>
#include <mutex>

// A playout instance with the core and scripting modules and two playback controls (stubs), beside the test
// clock of TInstanceTest; its system log is recorded.
class TScriptingPlayout : public TStubPlayoutInstance {
public:
  static Ref<TScriptingPlayout> Create(const TInstanceArguments& iArguments) {
    Ref<TScriptingPlayout> instance(new TScriptingPlayout(iArguments));
    // Ends the hold of construction, as TInstanceData::Create does.
    instance->Release();
    return instance;
  }

  int GetPlaybackControlCount() override { return static_cast<int>(Controls.size()); }
  Ref<IPlaybackControl> GetPlaybackControl(int iIndex) override {
    if (iIndex < 0 || iIndex >= GetPlaybackControlCount()) throw ERangeError("Range check error");
    return Controls[static_cast<std::size_t>(iIndex)];
  }
  void Finalize() override {
    Controls.clear();
    TInstanceData::Finalize();
  }

  std::vector<Ref<TStubPlaybackControl>> Controls;

private:
  explicit TScriptingPlayout(const TInstanceArguments& iArguments) : TStubPlayoutInstance(iArguments) {}
};

class TScriptingPlayoutTest : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    TInstanceArguments arguments;
    arguments.RootFolder = TempPath("playout");
    arguments.ModuleClasses = {&TCoreModule::ClassInfo(), &TScriptingModule::ClassInfo()};
    fPlayout = TScriptingPlayout::Create(arguments);
    fPlayoutLog = std::make_unique<TRecordingObserver>(fPlayout);
    fPlayout->GetLogger()->AddObserver(fPlayoutLog->Handle());
  }
  void TearDown() override {
    EXPECT_TRUE(WaitUntilMessagesIdle());
    fPlayoutLog.reset();
    fPlayout->Finalize();
    fPlayout = {};
    TInstanceTest::TearDown();
  }

  // Configures background scripts (as the numbered sections of category "scripting"), then
  // initialises the instance with its modules and two playback controls.
  void Initialize(const QStringList& iScriptFiles = {}) {
    QDir().mkpath(TempPath("playout/config"));
    const Ref<IConfiguration> config = fPlayout->GetConfig();
    for (int i = 0; i < iScriptFiles.size(); ++i) {
      const QString section = QStringLiteral("NotificationScript%1").arg(i);
      config->WriteString(QStringLiteral("scripting"), section, QStringLiteral("Type"),
                          QStringLiteral("NotificationScript"));
      config->WriteString(QStringLiteral("scripting"), section, QStringLiteral("Filename"), iScriptFiles[i]);
    }
    fPlayout->Initialize();
    for (int i = 0; i < 2; ++i)
      fPlayout->Controls.push_back(MakeRef<TStubPlaybackControl>(Ref<IInstanceData>(fPlayout)));
    PlayoutLog();  // the modules' loading
  }

  // The playout's system log, as "category key:text".
  QStringList PlayoutLog() {
    EXPECT_TRUE(WaitUntilMessagesIdle());
    QStringList result;
    for (const TRecordedMessage& message : fPlayoutLog->Messages())
      if (message.MessageType == kLoggerSystemLogMessage)
        result.append(TEnum<TLogCategory>::ToKey(static_cast<TLogCategory>(message.Data[0].toUInt())) + ':' +
                      message.Data[1].toString());
    fPlayoutLog->Clear();
    return result;
  }
  // The lines the scripts wrote ("Info:" lines that are no loading reports).
  QStringList ScriptLines() {
    QStringList result;
    for (const QString& line : PlayoutLog())
      if (line.startsWith(QLatin1String("Info:")) &&
          !line.startsWith(QLatin1String("Info:Loaded background")))
        result.append(line.mid(5));
    return result;
  }
  // Compiles and runs a whole script ("$DIR" standing for the test's folder) and returns the lines
  // it wrote, joined with "|".
  std::string RunScriptLines(QString iText) {
    TTrevalonScript script(Ref<IInstanceData>(fPlayout), nullptr);
    script.Script() = iText.replace(QStringLiteral("$DIR"), TempPath()).split(QLatin1Char('\n'));
    script.Compile();
    script.Execute();
    return ScriptLines().join(QLatin1Char('|')).toStdString();
  }
  // From now on, hears the playout's system log lines as the logger files them, for a test that
  // waits for a line while the instance works on threads of its own.
  void WatchSystemLog() {
    fPlayoutLog->SetOnMessage([this](const TRecordedMessage& iMessage) {
      if (iMessage.MessageType != kLoggerSystemLogMessage) return;
      std::lock_guard lock(fWatchedLock);
      fWatchedLines.append(iMessage.Data[1].toString());
      fWatchedChanged.notify_all();
    });
  }
  // Whether the line came within a minute (WatchSystemLog).
  bool WaitForSystemLogLine(const QString& iLine) {
    std::unique_lock lock(fWatchedLock);
    return fWatchedChanged.wait_for(lock, std::chrono::seconds(60), [&] { return fWatchedLines.contains(iLine); });
  }
  // Every line heard so far (WatchSystemLog).
  QStringList WatchedSystemLog() {
    std::lock_guard lock(fWatchedLock);
    return fWatchedLines;
  }
  void Advance(std::int64_t iMilliseconds) {
    fClock.Advance(iMilliseconds);
    EXPECT_TRUE(WaitUntilMessagesIdle());
  }

  Ref<TScriptingPlayout> fPlayout;
  std::unique_ptr<TRecordingObserver> fPlayoutLog;

private:
  std::mutex fWatchedLock;
  std::condition_variable fWatchedChanged;
  QStringList fWatchedLines;
};
