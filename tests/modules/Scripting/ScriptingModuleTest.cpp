#include "Classes/Instance/TInstanceTest.h"

#include "modules/Scripting/GUI/TScriptingModule.h"

#include "Actions/IActionKinds.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Objects/TMessageActivity.h"
#include "Classes/Tools/FileFilters.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

class ScriptingModule : public TInstanceTest {
protected:
  void SetUp() override {
    CreateInstance({&TScriptingModule::ClassInfo()})->Initialize();
    fLog->SetOnMessage([this](const TRecordedMessage& iMessage) {
      if (iMessage.MessageType != kLoggerSystemLogMessage) return;
      std::lock_guard<std::mutex> lock(fSeenLock);
      fSeen.append(TEnum<TLogCategory>::ToKey(static_cast<TLogCategory>(iMessage.Data[0].toUInt())) + ':' +
                   iMessage.Data[1].toString());
      fSeenChanged.notify_all();
    });
  }
  void Execute(const QString& iCommand) { fInstance->GetRemoteController()->ExecuteCommand(iCommand); }
  // Waits until the log holds the line, also while scripts that never end keep the queues busy.
  bool WaitForLogLine(const QString& iLine) {
    std::unique_lock<std::mutex> lock(fSeenLock);
    return fSeenChanged.wait_for(lock, std::chrono::seconds(60), [&] { return fSeen.contains(iLine); });
  }

  std::mutex fSeenLock;
  std::condition_variable fSeenChanged;
  QStringList fSeen;
};

TEST_F(ScriptingModule, RunScriptCommandRunsTheFile) {
  const QString file = WriteTempFile("nightly.trs", "begin SystemLog('ran ' + IntToStr(6 * 7)); end.");
  Execute(QStringLiteral("RUNSCRIPT ") + file);
  EXPECT_TRUE(LogLines().contains("Info:ran 42"));
}

TEST_F(ScriptingModule, FailuresEndInTheSystemLog) {
  const QString broken = WriteTempFile("broken.trs", "begin Oops; end.");
  Execute(QStringLiteral("RUNSCRIPT ") + broken);
  Execute(QStringLiteral("RUNSCRIPT ") + TempPath("missing.trs"));
  const QStringList log = LogLines();
  EXPECT_TRUE(log.contains(
      QStringLiteral("Error:Error running script %1: [Error] %1(1:7): Unknown identifier 'Oops'\n\r")
          .arg(broken)))
      << log.join('\n').toStdString();
  EXPECT_EQ(log.filter(QStringLiteral("Error:Error running script %1: ").arg(TempPath("missing.trs"))).size(),
            1);
}

TEST_F(ScriptingModule, TheCommandNeedsAWhiteSpaceAndKeepsTheRestAsTheName) {
  WriteTempFile("scripts/ x.trs", "begin SystemLog('leading space'); end.");
  QDir().mkpath(TempPath("config"));
  fInstance->GetConfig()->WriteString(QStringLiteral("defaultdirectories"),
                                      QStringLiteral("DefaultDirectories"), QStringLiteral("RunScript"),
                                      TempPath("scripts"));
  const QString before = QDir::currentPath();
  Execute(QStringLiteral("RUNSCRIPT"));
  Execute(QStringLiteral("RUNSCRIPT  x.trs"));
  EXPECT_TRUE(LogLines().contains("Info:leading space"));
  EXPECT_EQ(QDir::currentPath(), before);
}

// The action "RunScript" of an action list (a station's PlaylistEmptyActions.tra, say) runs its file
// on the thread that runs the list, and hands a failure to it.
TEST_F(ScriptingModule, TheRunScriptActionRunsItsFileAndRaisesItsFailure) {
  const QString file = WriteTempFile("action.trs", "begin SystemLog('the action ran'); end.");
  const QString broken = WriteTempFile("broken.trs", "begin Oops; end.");
  const Ref<IBaseFileAction> action = Supports<IBaseFileAction>(
      fInstance->GetFactory()->CreateObjectByClassID(IAction::IID, QStringLiteral("RunScript")));
  ASSERT_TRUE(action);
  EXPECT_EQ(action->GetFilter(), GetScriptFileFilter());
  action->SetFilename(file);
  EXPECT_EQ(action->GetCaption(), "Run script (" + file + ")");
  action->Execute(-1, 0);
  EXPECT_TRUE(LogLines().contains("Info:the action ran"));

  action->SetFilename(broken);
  try {
    action->Execute(-1, 0);
    ADD_FAILURE() << "no error";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("[Error] %1(1:7): Unknown identifier 'Oops'\n\r").arg(broken));
  }
}

TEST_F(ScriptingModule, FinalizingStopsAScriptThatNeverEnds) {
  const QString endless = WriteTempFile("endless.trs", "begin SystemLog('looping'); while True do ; end.");
  std::promise<void> looping;
  fLog->SetOnMessage([&looping](const TRecordedMessage& iMessage) {
    if (iMessage.Data.value(1).toString() == QLatin1String("looping")) looping.set_value();
  });
  Execute(QStringLiteral("RUNSCRIPT ") + endless);
  ASSERT_EQ(looping.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
  fInstance->Finalize();
  EXPECT_TRUE(LogLines().contains(
      QStringLiteral("Error:Error running script %1: Runtime error: (1,29) Script stopped").arg(endless)));
}

// Each RUNSCRIPT has a worker of its own, so a script that never ends holds up no other; STOPSCRIPT
// ends scripts by file name or all at once and says what it stopped, or why nothing.
TEST_F(ScriptingModule, EachRunScriptHasItsOwnWorkerAndStopScriptEndsThem) {
  const QString endless = WriteTempFile("endless.trs", "begin SystemLog('looping'); while True do ; end.");
  const QString other =
      WriteTempFile("other.trs", "begin SystemLog('looping too'); repeat until False; end.");
  const QString quick = WriteTempFile("quick.trs", "begin SystemLog('quick ran'); end.");
  // The quick script first, to its end: a script still ending is one running, which STOPSCRIPT
  // would stop and name, and on a loaded machine its end can lag its log line for long.
  Execute("RUNSCRIPT " + quick);
  ASSERT_TRUE(WaitForLogLine("Info:quick ran"));
  ASSERT_TRUE(TMessageActivity::WaitUntilIdle());
  struct TStep {
    QString Command;
    QStringList Expected;  // log lines the command brings, each waited for
  } steps[] = {
      {"RUNSCRIPT " + endless, {"Info:looping"}},
      {"RUNSCRIPT " + other, {"Info:looping too"}},
      {"STOPSCRIPT " + endless,
       {"Info:Stopped script " + endless,
        "Error:Error running script " + endless + ": Runtime error: (1,29) Script stopped"}},
      {"STOPSCRIPT " + endless, {"Warning:STOPSCRIPT: script " + endless + " is not running"}},
      {"STOPSCRIPT ALL",
       {"Info:Stopped script " + other,
        "Error:Error running script " + other + ": Runtime error: (1,33) Script stopped"}},
      {"STOPSCRIPT ALL", {"Warning:STOPSCRIPT: no script is running"}},
  };
  for (const TStep& step : steps) {
    Execute(step.Command);
    for (const QString& line : step.Expected)
      EXPECT_TRUE(WaitForLogLine(line)) << qPrintable(step.Command) << ": " << qPrintable(line);
  }
  // Each looping script was stopped once, and the quick one, which had ended, not at all.
  for (const QString& script : {endless, other})
    EXPECT_EQ(LogLines().filter("Stopped script " + script).size(), 1) << qPrintable(script);
  EXPECT_TRUE(LogLines().filter("Stopped script " + quick).isEmpty());
}

// Only a regular file of a size a compilation takes is read: a device or FIFO would never end or
// block the worker for good, a huge file would take the memory of the running station.
TEST_F(ScriptingModule, WhatIsNoScriptFileIsRefusedBeforeItIsRead) {
  const QString fifo = TempPath("pipe.trs");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString folder = TempPath("folder.trs");
  QDir().mkpath(folder);
  const QString huge = TempPath("huge.trs");
  {
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(qint64{64} * 1024 * 1024 + 1));  // sparse: takes no disk
  }
  const QString including = WriteTempFile("including.trs", "{$I pipe.trs}\nbegin end.");
  struct TCase {
    QString Filename;
    QString Error;  // the log line begins so
  } cases[] = {
      {"/dev/zero", "/dev/zero is not a regular file"},
      {fifo, fifo + " is not a regular file"},
      {folder, folder + " is not a regular file"},
      {huge, "File \"" + huge + "\" is too large: it holds more than 67108864 bytes"},
      {including, "[Error] " + including + "(1:1): "},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Filename.toStdString());
    Execute("RUNSCRIPT " + test.Filename);
    const QStringList errors = LogLines().filter("Error:Error running script " + test.Filename + ": ");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("Error:Error running script " + test.Filename + ": " + test.Error))
        << errors[0].toStdString();
  }
}

}  // namespace
