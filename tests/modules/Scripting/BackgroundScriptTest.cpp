/*
 * Checks how a playout treats its background scripts: they load at its startup, hear commands,
 * runtime data changes, log lines and timer ticks while it runs, and are unloaded at its shutdown.
 * A test writes script files, passes their paths to Initialize, calls Startup, triggers events and
 * compares the system log, which is where the scripts leave their traces. PlayoutLog hands out the
 * lines since its previous call, so a bare call after Startup drops the load lines before the part
 * under test. Settings such as the threading switch and the call budget are written before
 * Initialize. The parametrised ScriptFeedback cases send a script's own effects back to it and
 * expect the chain to end.
 */
#include "TScriptingPlayoutTest.h"

#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Scripting/INotificationScript.h"
#include "Classes/Scripting/INotificationScriptList.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include <gtest/gtest.h>

namespace {

// Fixture for these tests. Its helpers wait for the message queues where a script's reaction is
// wanted, so a test can read the log as soon as they return.
class BackgroundScripts : public TScriptingPlayoutTest {
protected:
  // Writes a script file whose last-write time lies iSecondsLater seconds after a fixed time, so
  // that a rewrite within the same second counts as a change.
  QString WriteScript(const QString& iName, const QByteArray& iText, int iSecondsLater = 0) {
    const QString path = WriteTempFile(iName, iText);
    QFile file(path);
    // Qt sets a file time only on an open file. ReadWrite keeps the text just written, whereas
    // WriteOnly alone would truncate it.
    EXPECT_TRUE(file.open(QIODevice::ReadWrite));
    // With iSecondsLater 10 the file is stamped 12:00:10 on 1 January 2026, whatever the real time
    // is. A rewrite needs a value not used before for that file, or its time would not differ.
    EXPECT_TRUE(file.setFileTime(QDateTime(QDate(2026, 1, 1), QTime(12, 0)).addSecs(iSecondsLater),
                                 QFileDevice::FileModificationTime));
    return path;
  }
  // Returns only once the queues are idle, so what the scripts did about the command is already
  // done. The test with an endless script and no budget calls the remote controller directly
  // instead of waiting here.
  void Execute(const QString& iCommand) {
    fPlayout->GetRemoteController()->ExecuteCommand(iCommand);
    EXPECT_TRUE(WaitUntilMessagesIdle());
  }
  // Gives access to one entry of the module's script list, so that a test can read its active flag
  // or change its options while the playout runs.
  Ref<INotificationScript> Entry(int iIndex) {
    const Ref<IScriptingModule> module = GetModule<IScriptingModule>(Ref<IInstanceData>(fPlayout), true);
    return Supports<INotificationScript>(module->GetNotificationScripts()->GetListItem(iIndex));
  }
};

// Sends a command before startup, one while the script is loaded and one after shutdown. The
// unknown command warning shows whether anybody took it: it is expected for the first and the
// last, and absent for the middle one.
TEST_F(BackgroundScripts, RunFromThePlayoutsStartToItsShutdown) {
  const QString file =
      WriteScript("show.trs",
                  "procedure OnLoad; begin SystemLog('loaded'); end;\n"
                  "procedure OnUnload; begin SystemLog('unloaded'); end;\n"
                  "procedure OnExecuteCommand(Command: string); begin SystemLog('heard ' + Command); end;\n");
  Initialize({file});
  // Before the script is loaded nothing takes the command; while it is, its OnExecuteCommand does.
  Execute(QStringLiteral("BEFORE"));
  EXPECT_EQ(PlayoutLog(), QStringList{"Warning:Unknown command: BEFORE"});

  fPlayout->Startup();
  EXPECT_TRUE(WaitUntilMessagesIdle());
  Execute(QStringLiteral("JINGLE 1"));
  fPlayout->Shutdown();
  const QStringList log = PlayoutLog();
  // The order matters too: the playout reports the load before the script's own OnLoad line
  // appears. Unloading adds no line of the playout's own, only what OnUnload logs.
  EXPECT_EQ(log, QStringList({"Info:Loaded background script " + file, "Info:loaded", "Info:heard JINGLE 1",
                              "Info:unloaded"}))
      << log.join('\n').toStdString();
  Execute(QStringLiteral("AFTER"));
  EXPECT_EQ(PlayoutLog(), QStringList{"Warning:Unknown command: AFTER"});
}

// The scripting module also runs in instances without a playout. There a configured script must
// stay unloaded, so neither its OnLoad line nor an active entry may appear.
TEST_F(BackgroundScripts, AnInstanceThatIsNoPlayoutLoadsNone) {
  const QString file = WriteScript("db.trs", "procedure OnLoad; begin SystemLog('loaded'); end;\n");
  QDir().mkpath(TempPath("config"));
  // Initialize of the fixture serves the playout, so this instance gets its entry by hand: the
  // section ending in 0 describes list item 0, with its type and file name.
  const QString section = QStringLiteral("NotificationScript0");
  const Ref<TInstanceData> instance = CreateInstance({&TScriptingModule::ClassInfo()});
  instance->GetConfig()->WriteString("scripting", section, "Type", "NotificationScript");
  instance->GetConfig()->WriteString("scripting", section, "Filename", file);
  instance->Initialize();
  instance->Startup();
  EXPECT_FALSE(LogLines().contains("Info:loaded"));
  // The entry is in the list although nothing was loaded, which is why it can be asked for its
  // active flag.
  EXPECT_FALSE(Supports<INotificationScript>(GetModule<IScriptingModule>(Ref<IInstanceData>(instance), true)
                                                 ->GetNotificationScripts()
                                                 ->GetListItem(0))
                   ->GetActive());
}

// Switching threading off must not change what a script hears or the order of its lines: the load
// report comes first, then the handler's line.
TEST_F(BackgroundScripts, WithoutThreadingTheMainThreadServesTheScripts) {
  const QString file = WriteScript("main.trs",
                                   "procedure OnExecuteCommand(Command: string);\n"
                                   "begin SystemLog('heard ' + Command); end;\n");
  QDir().mkpath(TempPath("playout/config"));
  // Written before Initialize, so that the switch is in place when the scripts are set up.
  fPlayout->GetConfig()->WriteOnOff("scripting", "NotificationScripts", "Threading", false);
  Initialize({file});
  fPlayout->Startup();
  EXPECT_TRUE(WaitUntilMessagesIdle());
  Execute(QStringLiteral("JINGLE 2"));
  EXPECT_EQ(PlayoutLog(), QStringList({"Info:Loaded background script " + file, "Info:heard JINGLE 2"}));
}

// Covers three ways to fail at the load: an entry without a file name, a script with a main block
// where only procedures are accepted, and a file that does not exist. Each gives one error line
// and none stops the others from being tried.
TEST_F(BackgroundScripts, LoadErrorsAreLoggedAndTheEntryWaitsWithoutAScript) {
  const QString withMainBlock =
      WriteScript("main.trs", "procedure OnLoad; begin SystemLog('x'); end;\nbegin end.\n");
  const QString missing = TempPath("missing.trs");
  Initialize({QString(), withMainBlock, missing});
  fPlayout->Startup();
  // Each script loads on its own thread, so their lines come in any order.
  QStringList log = PlayoutLog();
  // Sorting makes the order fixed. After the shared beginning, a path starting with a slash (0x2F)
  // comes before the colon (0x3A) of the nameless entry, and main.trs comes before missing.trs.
  log.sort();
  // The size is asserted first because the checks below index the list.
  ASSERT_EQ(log.size(), 3) << log.join('\n').toStdString();
  EXPECT_TRUE(log[0].startsWith("Error:Error loading background script " + withMainBlock + ": [Error] "))
      << log[0].toStdString();
  EXPECT_TRUE(log[1].startsWith("Error:Error loading background script " + missing + ": "))
      << log[1].toStdString();
  EXPECT_EQ(log[2], "Error:Error loading background script : File name is not specified");
  // Active describes the entry, not its script: it stays true although nothing could be loaded,
  // and the next command therefore finds no listener.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Entry(i)->GetActive());
  Execute(QStringLiteral("NOTHING LISTENS"));
  EXPECT_EQ(PlayoutLog(), QStringList{"Warning:Unknown command: NOTHING LISTENS"});
}

// Follows one failure through two handlers. FAIL makes OnExecuteCommand raise, the error line
// reaches OnSystemLog, and that raises as well because the category is lcError. The second error
// line is its own doing, so it is not called again and a notice is logged instead. The later OK
// shows that both procedures are still in service, since an Info line makes OnSystemLog do
// nothing.
TEST_F(BackgroundScripts, RuntimeErrorsNameTheLineAndTheMessageAndTheScriptStaysLoaded) {
  const QString file =
      WriteScript("fail.trs",
                  "procedure OnExecuteCommand(Command: string);\n"
                  "begin\n"
                  "  if Command = 'FAIL' then raise Exception.Create('boom');\n"
                  "  SystemLog('heard ' + Command);\n"
                  "end;\n"
                  "procedure OnSystemLog(Category: TLogCategory; Text: string);\n"
                  "begin if Category = lcError then raise Exception.Create('again'); end;\n");
  Initialize({file});
  fPlayout->Startup();
  PlayoutLog();
  Execute(QStringLiteral("FAIL"));
  Execute(QStringLiteral("OK"));
  const QStringList log = PlayoutLog();
  // The error line reaches ONSYSTEMLOG, which fails once on it, and no further on its own report.
  ASSERT_EQ(log.size(), 4) << log.join('\n').toStdString();
  EXPECT_TRUE(log[0].startsWith(
      QStringLiteral("Error:Runtime error \"boom\" in background script %1 (line 3, column 28) "
                     "handling message: EXECUTE ")
          .arg(file)))
      << log[0].toStdString();
  EXPECT_TRUE(log[0].endsWith(" FAIL")) << log[0].toStdString();
  EXPECT_TRUE(log[1].startsWith(
      QStringLiteral(
          "Error:Runtime error \"again\" in background script %1 (line 7, column 34) handling message: "
          "LOGGER_SYSTEMLOG ")
          .arg(file)))
      << log[1].toStdString();
  // The notice is an error line too. If it were handed to OnSystemLog, that would raise once more
  // and the list would be longer than four.
  EXPECT_EQ(log[2], "Error:Background script " + file + ": ONSYSTEMLOG is not called with what it caused itself");
  EXPECT_EQ(log[3], "Info:heard OK");
}

// What a background script's event procedure causes, and what then reaches it.
struct TFeedbackCase {
  // Becomes the last part of the test's name, so it must be unique and consist of letters, digits
  // and underscores, as GoogleTest requires.
  const char* Name;
  // One procedure on a single line; the columns in the expected error texts count along it.
  const char* Script;
  // Runs on the test's fixture.
  std::function<void(class ScriptFeedback&)> Trigger;
  // The system log after the trigger; %1 stands for the script file, %2 for a command's sender.
  QStringList Log;
};

// The triggers are public because the lambdas in the case table are no members of the class.
// TFeedbackCase can name the class before its definition since it only takes a reference to it.
class ScriptFeedback : public BackgroundScripts, public testing::WithParamInterface<TFeedbackCase> {
public:
  // Numbers the commands from 0, so 12 times gives "GO 0" to "GO 11". Each is finished before the
  // next is sent, which keeps the log in that order.
  void ExecuteCommands(int iTimes) {
    for (int i = 0; i < iTimes; ++i) Execute(QStringLiteral("GO %1").arg(i));
  }
  void SetRuntimeData(const QString& iKey, const QString& iValue) { fPlayout->SetRuntimeData(iKey, iValue); }
  void SystemLog(const QString& iLine) { fPlayout->GetLogger()->SystemLog(lcInfo, iLine, false); }
};

// The lines of ten failures in a row, for the commands "GO 0" to "GO 9". Column 52 is where raise
// starts in the one-line script of that case.
QStringList RepeatedFailures() {
  QStringList lines;
  // The number is appended rather than passed to arg, because arg would put it in place of %1,
  // which has to survive until the test fills in the file.
  for (int i = 0; i < 10; ++i)
    lines.append(QStringLiteral("Error:Runtime error \"no\" in background script %1 (line 1, column 52) "
                                "handling message: EXECUTE %2 GO ") +
                 QString::number(i));
  return lines;
}

TEST_P(ScriptFeedback, EndsWithOneLineAndNothingFedBack) {
  const TFeedbackCase& c = GetParam();
  const QString file = WriteScript("loop.trs", c.Script);
  Initialize({file});
  fPlayout->Startup();
  EXPECT_TRUE(WaitUntilMessagesIdle());
  // Drops what the load caused. For the script that logs in OnSystemLog this includes the notice
  // about its own line, which does not come a second time.
  PlayoutLog();
  c.Trigger(*this);
  QStringList log = PlayoutLog();
  // The sender of a command is the remote controller, whose ID differs from run to run.
  static const QRegularExpression sender(QStringLiteral("EXECUTE [0-9A-F]{16} "));
  log.replaceInStrings(sender, QStringLiteral("EXECUTE %2 "));
  QStringList expected = c.Log;
  // Both sides are brought to one form: the log's sender IDs have become %2, as in the table, and
  // the table's %1 now becomes the real path.
  expected.replaceInStrings(QStringLiteral("%1"), file);
  EXPECT_EQ(log, expected) << log.join('\n').toStdString();
  fPlayout->Shutdown();
}

// The command case runs "GO 0", whose handler issues "GO 0 AGAIN"; that one does not come back to
// it. In the runtime data case v becomes vx and the change to vx is held back in the same way. The
// last case sends 12 commands, but only the first ten give an error line. The tenth also brings
// the notice that the procedure was stopped, and the remaining two leave no line at all, not even
// the unknown command warning.
INSTANTIATE_TEST_SUITE_P(
    Loops, ScriptFeedback,
    testing::Values(
        TFeedbackCase{"ACommandItRuns",
                      "procedure OnExecuteCommand(Command: string); begin ExecuteCommand(Command + ' AGAIN'); end;\n",
                      [](ScriptFeedback& iTest) { iTest.ExecuteCommands(1); },
                      {"Error:Background script %1: ONEXECUTECOMMAND is not called with what it caused itself"}},
        TFeedbackCase{
            "RuntimeDataItSets",
            "procedure OnRuntimeDataChange(Key: string; Value: string); begin SetRuntimeData(Key, Value + 'x'); end;\n",
            [](ScriptFeedback& iTest) { iTest.SetRuntimeData("k", "v"); },
            {"Error:Background script %1: ONRUNTIMEDATACHANGE is not called with what it caused itself"}},
        TFeedbackCase{"LinesItLogs",
                      "procedure OnSystemLog(Category: TLogCategory; Text: string); begin SystemLog('saw ' + Text); end;\n",
                      // Its own line at the load was the one that said so.
                      [](ScriptFeedback& iTest) { iTest.SystemLog("outside"); }, {"Info:outside", "Info:saw outside"}},
        TFeedbackCase{"AProcedureFailingAgainAndAgain",
                      "procedure OnExecuteCommand(Command: string); begin raise Exception.Create('no'); end;\n",
                      [](ScriptFeedback& iTest) { iTest.ExecuteCommands(12); },
                      RepeatedFailures() +
                          QStringList{"Error:Background script %1: ONEXECUTECOMMAND stopped after failing 10 times "
                                      "in a row"}}),
    [](const testing::TestParamInfo<TFeedbackCase>& iInfo) { return std::string(iInfo.param.Name); });


// Saves the file three times after the load, each with a later time stamp: once with a compile
// error, once correct, and once with automatic reloading switched off.
TEST_F(BackgroundScripts, ASavedFileIsReloadedWithinASecondUnlessAutoReloadIsOff) {
  const QString file = WriteScript("reload.trs",
                                   "procedure OnLoad; begin SystemLog('load 1'); end;\n"
                                   "procedure OnUnload; begin SystemLog('unload 1'); end;\n");
  Initialize({file});
  fPlayout->Startup();
  PlayoutLog();
  // A second on the clock with the file untouched must not cause a reload.
  Advance(1000);
  EXPECT_EQ(PlayoutLog(), QStringList());

  // Broken calls Oops, which does not exist, so the whole script fails to compile and "load 2"
  // must not appear.
  WriteScript("reload.trs",
              "procedure OnLoad; begin SystemLog('load 2'); end;\nprocedure Broken; begin Oops; end;\n", 10);
  Advance(1000);
  QStringList log = PlayoutLog();
  ASSERT_EQ(log.size(), 2) << log.join('\n').toStdString();
  // The loaded script is unloaded before the new text is compiled. After the failure the entry
  // therefore holds no script, and the next reload logs no unload line.
  EXPECT_EQ(log[0], "Info:unload 1");
  EXPECT_TRUE(log[1].startsWith("Error:Error loading background script " + file + ": [Error] "));

  // A script that failed to compile is reloaded as soon as it is saved again.
  WriteScript("reload.trs", "procedure OnLoad; begin SystemLog('load 3'); end;\n", 20);
  Advance(1000);
  EXPECT_EQ(PlayoutLog(), QStringList({"Info:Loaded background script " + file, "Info:load 3"}));

  // The empty set of options takes automatic reloading away from the running entry. Two seconds
  // then pass, twice the time in which the earlier changes were noticed.
  Entry(0)->SetOptions({});
  WriteScript("reload.trs", "procedure OnLoad; begin SystemLog('load 4'); end;\n", 30);
  Advance(2000);
  EXPECT_EQ(PlayoutLog(), QStringList());
}

// Enabling a running timer anew must replace it and not add a second one, and disabling it from
// inside its own handler must end it.
TEST_F(BackgroundScripts, TheTimerCallsOnTimerOnTheClockUntilItIsDisabledOrEnabledAnew) {
  // ONTIMER logs the script's own count and the clock's milliseconds since the load; "AGAIN"
  // enables the timer once more, the third ONTIMER disables it.
  const QString file =
      WriteScript("timer.trs",
                  "var Count: Integer; Start: TDateTime;\n"
                  "procedure OnLoad; begin Start := Now; EnableTimer(1000); end;\n"
                  "procedure OnExecuteCommand(Command: string); begin EnableTimer(1000); end;\n"
                  "procedure OnTimer;\n"
                  "begin\n"
                  "  Count := Count + 1;\n"
                  "  SystemLog(IntToStr(Count) + ' at ' + IntToStr(Round((Now - Start) * 86400000)));\n"
                  "  if Count = 3 then DisableTimer;\n"
                  "end;\n");
  Initialize({file});
  fPlayout->Startup();
  PlayoutLog();
  struct TStep {
    const char* Name;
    // Milliseconds by which the clock moves in this step. The steps add up, so they only make
    // sense in this order.
    std::int64_t Advance;
    const char* Command;  // executed after the advance
    QStringList Expected;
  };
  // Counted from the load, the first timer is due at 1000. The command at 300 replaces it with one
  // due at 1300, so reaching 1000 gives nothing. After that it repeats at 2300 and 3300, where the
  // third call disables it. A leftover first timer would show up as an additional line at 1000 or
  // 2000. The script gets milliseconds by multiplying days by 86400000.
  const TStep steps[] = {
      {"300 ms after the load the timer is enabled anew", 300, "AGAIN", {}},
      {"the first timer's message is stale", 700, nullptr, {}},
      {"1000 ms after the second EnableTimer", 300, nullptr, {"1 at 1300"}},
      {"one chain", 1000, nullptr, {"2 at 2300"}},
      {"disabled inside ONTIMER", 1000, nullptr, {"3 at 3300"}},
      {"silent", 5000, nullptr, {}},
  };
  for (const TStep& step : steps) {
    Advance(step.Advance);
    if (step.Command) Execute(QString::fromLatin1(step.Command));
    QStringList lines;
    // Cuts off "Info:", which is five characters, leaving the text the script logged.
    for (const QString& line : PlayoutLog()) lines.append(line.mid(5));
    EXPECT_EQ(lines, step.Expected) << step.Name;
  }
}

// Every call into a background script has a budget ("ScriptEventTimeout"): one that outruns it, in
// whichever procedure, is stopped and logged by script and procedure, and the script is unloaded,
// while the other scripts go on hearing what happens.
TEST_F(BackgroundScripts, ACallBeyondItsBudgetIsStoppedAndItsScriptUnloaded) {
  // Each script hangs in just the procedure it is named after. The command handler does so only
  // for LOOP, and the one with OnUnload runs normally until the shutdown.
  struct TCase {
    const char* Procedure;
    QByteArray Script;
  } cases[] = {
      {"OnLoad", "procedure OnLoad; begin while True do ; end;\n"},
      {"OnTimer",
       "procedure OnLoad; begin EnableTimer(0); end;\nprocedure OnTimer; begin while True do ; end;\n"},
      {"OnExecuteCommand",
       "procedure OnExecuteCommand(Command: string);\nbegin if Command = 'LOOP' then repeat until False; "
       "end;\n"},
      {"OnUnload", "procedure OnUnload; begin while True do ; end;\n"},
  };
  QStringList files;
  // Files are named after the procedures and listed in the order of the cases, so files[i] belongs
  // to cases[i]. The healthy script comes last and has no case.
  for (const TCase& test : cases)
    files.append(WriteScript(QStringLiteral("%1.trs").arg(QLatin1String(test.Procedure)), test.Script));
  files.append(WriteScript("healthy.trs",
                           "procedure OnExecuteCommand(Command: string);\n"
                           "begin SystemLog('heard ' + Command); end;\n"));
  QDir().mkpath(TempPath("playout/config"));
  fPlayout->GetConfig()->WriteInteger("scripting", "NotificationScripts", "ScriptEventTimeout", 200);
  Initialize(files);
  fPlayout->Startup();
  EXPECT_TRUE(WaitUntilMessagesIdle());
  Execute(QStringLiteral("LOOP"));
  // The stopped script is unloaded: it hears nothing more.
  Execute(QStringLiteral("LOOP"));
  // The script hanging in OnUnload is stopped only here, so the log is read after the shutdown.
  fPlayout->Shutdown();
  const QStringList log = PlayoutLog();
  // Exactly one line per script: a second one for OnExecuteCommand would mean that it was still
  // loaded for the second LOOP.
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
    EXPECT_EQ(log.count(QStringLiteral("Error:Script %1 stopped: event %2 ran longer than 200 ms")
                            .arg(files[i], QLatin1String(cases[i].Procedure))),
              1)
        << cases[i].Procedure << "\n"
        << log.join('\n').toStdString();
  // Both come from the healthy script, one for each LOOP. The script that hangs on the command
  // logs nothing itself.
  EXPECT_EQ(log.count(QStringLiteral("Info:heard LOOP")), 2) << log.join('\n').toStdString();
  // Stopping a call must not be reported as a runtime error of the script in addition.
  EXPECT_EQ(log.filter(QStringLiteral("Runtime error")), QStringList()) << log.join('\n').toStdString();
}

// Without a budget an endless ONLOAD runs on its script's own thread: the other scripts and every
// shared queue go on, and the playout's shutdown stops it instead of waiting for it.
TEST_F(BackgroundScripts, WithoutABudgetAnEndlessOnLoadHoldsUpNothingAndShutdownStopsIt) {
  // The line before the loop tells the test that OnLoad has started. OnUnload must not run,
  // because OnLoad never finished.
  const QString endless = WriteScript("endless.trs",
                                      "procedure OnLoad; begin SystemLog('looping'); while True do ; end;\n"
                                      "procedure OnUnload; begin SystemLog('never'); end;\n");
  const QString healthy = WriteScript("healthy.trs",
                                      "procedure OnExecuteCommand(Command: string);\n"
                                      "begin SystemLog('heard ' + Command); end;\n");
  QDir().mkpath(TempPath("playout/config"));
  // Zero switches the budget off, so only the shutdown can end the loop.
  fPlayout->GetConfig()->WriteInteger("scripting", "NotificationScripts", "ScriptEventTimeout", 0);
  // Watching starts before the script can log, so that its first line is not missed.
  WatchSystemLog();
  Initialize({endless, healthy});
  fPlayout->Startup();
  ASSERT_TRUE(WaitForSystemLogLine(QStringLiteral("looping")));
  // Called directly, as Execute would also wait for the queues while the endless script is still
  // running.
  fPlayout->GetRemoteController()->ExecuteCommand(QStringLiteral("JINGLE 3"));
  EXPECT_TRUE(WaitForSystemLogLine(QStringLiteral("heard JINGLE 3")));
  fPlayout->Shutdown();
  EXPECT_TRUE(WaitForSystemLogLine(QStringLiteral("Script %1 stopped: unloaded while it ran OnLoad").arg(endless)));
  // Lets pending messages finish first; a late line from OnUnload could otherwise arrive after the
  // check.
  EXPECT_TRUE(WaitUntilMessagesIdle());
  EXPECT_FALSE(WatchedSystemLog().contains(QStringLiteral("never")));
}

}  // namespace
