/*
 * Follows system log lines through a logger: into the entries in memory and, unless a line is
 * local only, on to the interfaces and the log file. Around that path the tests cover the entry
 * limit, category switches for the file, file names that follow the date, collapsing of repeated
 * lines and waiting for the last lines. Interfaces are served on another thread, so each test
 * waits with Idle() or WaitUntilLogged before it reads results. Times come from the test clock,
 * which stands at 2024-03-01 12:00:00 unless a test moves it.
 */
#include "TLoggerTest.h"

#include "Classes/Objects/TRecordingObserver.h"

#include <QDir>
#include <QRegularExpression>

#include <map>

#include <gtest/gtest.h>

namespace {

// Checks the time and the caption, and leaves the text after the second tab open. The file says
// Information where EntryTexts() shows Info.
const QRegularExpression kSystemLogLinePattern(QStringLiteral(
    R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\t(Information|Error|Warning|Status|Playlist|Debug|Unknown)\t)"));

}  // namespace

TEST_F(TLoggerTest, SystemLogLineReachesEntriesInterfacesAndFile) {
  CreateLogger("[SystemLogFile]\nFilename=" + TempPath("system.log").toUtf8() + "\n");
  const auto output = AddInterface("Output");
  fLogger->SystemLog(lcWarning, "Disk almost full", false);
  fLogger->SystemLog(lcInfo, QString::fromUtf8("Caf\u00e9 opened"), false);
  Idle();

  EXPECT_EQ(EntryTexts(),
            QStringList({"Warning: Disk almost full", QString::fromUtf8("Info: Caf\u00e9 opened")}));
  EXPECT_EQ(output->Calls(), QStringList({"system Warning Disk almost full",
                                          QString::fromUtf8("system Info Caf\u00e9 opened")}));
  const QStringList lines = FileLines(TempPath("system.log"));
  ASSERT_EQ(lines.size(), 2);
  for (const QString& line : lines)
    EXPECT_TRUE(kSystemLogLinePattern.match(line).hasMatch()) << line.toStdString();
  EXPECT_EQ(lines[0], "2024-03-01 12:00:00\tWarning\tDisk almost full");
  EXPECT_EQ(lines[1], QString::fromUtf8("2024-03-01 12:00:00\tInformation\tCaf\u00e9 opened"));
}

TEST_F(TLoggerTest, EntriesCarryTheInstanceTimeAndRisingSerials) {
  CreateLogger({});
  fLogger->SystemLog(lcInfo, "first", false);
  Idle();
  // 1500 ms is no whole number of seconds, so the check below also shows that entries keep
  // milliseconds, which the lines in the file leave out.
  fClock.Advance(1500);
  fLogger->SystemLog(lcInfo, "second", false);
  Idle();
  const Ref<ILogEntryList> entries = fLogger->GetEntries();
  ASSERT_EQ(entries->GetCount(), 2);
  EXPECT_EQ(entries->GetItem(0)->GetTime(), EncodeDateTime(2024, 3, 1, 12, 0, 0));
  EXPECT_EQ(DateTimeToMSecs(entries->GetItem(1)->GetTime()) - DateTimeToMSecs(entries->GetItem(0)->GetTime()),
            1500);
  EXPECT_EQ(entries->GetItem(1)->GetSerial(), entries->GetItem(0)->GetSerial() + 1);
  EXPECT_TRUE(entries->GetItem(0)->GetSender().isEmpty());
}

// A line about an event noticed late carries the event's time, in the entries and in the file.
TEST_F(TLoggerTest, ALineLoggedAtAnEarlierTimeCarriesThatTime) {
  CreateLogger("[SystemLogFile]\nFilename=" + TempPath("system.log").toUtf8() + "\n");
  // Puts the clock at 12:00:03, so the 12:00:01 expected in the entry and the file can only come
  // from the argument.
  fClock.Advance(3000);
  fLogger->SystemLogAt(EncodeDateTime(2024, 3, 1, 12, 0, 1), lcPlaylist, "Start: A", false);
  Idle();
  const Ref<ILogEntryList> entries = fLogger->GetEntries();
  ASSERT_EQ(entries->GetCount(), 1);
  EXPECT_EQ(entries->GetItem(0)->GetTime(), EncodeDateTime(2024, 3, 1, 12, 0, 1));
  EXPECT_EQ(FileLines(TempPath("system.log")), QStringList{"2024-03-01 12:00:01\tPlaylist\tStart: A"});
}

// The limit keeps the newest entries; a negative one is taken as 0 instead of trimming forever.
TEST_F(TLoggerTest, LimitKeepsTheNewestEntries) {
  struct TCase {
    QByteArray Limit;
    QStringList Expected;
  };
  // The empty limit leaves the section out of the configuration, so that case shows the default,
  // which is large enough for all five lines.
  const TCase cases[] = {
      {"3", {"Info: 3", "Info: 4", "Info: 5"}},
      {"0", {}},
      {"-1", {}},
      {"", {"Info: 1", "Info: 2", "Info: 3", "Info: 4", "Info: 5"}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Limit.toStdString());
    CreateLogger(test.Limit.isEmpty() ? QByteArray() : "[SystemLog]\nLimit=" + test.Limit + "\n");
    for (int i = 1; i <= 5; ++i) fLogger->SystemLog(lcInfo, QString::number(i), false);
    Idle();
    EXPECT_EQ(EntryTexts(), test.Expected);
    // Releases this round's logger before the next round creates one with another limit.
    fLogger.Reset();
  }
}

TEST_F(TLoggerTest, TrimmedEntriesKeepTheirSerialsAndCounts) {
  CreateLogger("[SystemLog]\nLimit=3\n");
  fLogger->SystemLog(lcError, "e1", false);
  fLogger->SystemLog(lcInfo, "i1", false);
  fLogger->SystemLog(lcError, "e2", false);
  Idle();
  const Ref<ILogEntryList> entries = fLogger->GetEntries();
  // Read before the trim, so this is the serial of e1. With a limit of 3, w1 pushes e1 out: i1
  // moves to index 0 but keeps firstSerial + 1, and w1 at index 2 gets firstSerial + 3. A serial
  // is therefore not a position in the list.
  const std::uint32_t firstSerial = entries->GetItem(0)->GetSerial();
  EXPECT_EQ(entries->GetEntryCount(lcError), 2);
  EXPECT_EQ(entries->GetEntryCount(lcInfo), 1);

  fLogger->SystemLog(lcWarning, "w1", false);
  Idle();
  EXPECT_EQ(EntryTexts(), QStringList({"Info: i1", "Error: e2", "Warning: w1"}));
  EXPECT_EQ(entries->GetItem(0)->GetSerial(), firstSerial + 1);
  EXPECT_EQ(entries->GetItem(2)->GetSerial(), firstSerial + 3);
  // Counts cover the entries still held: losing e1 takes the errors from 2 to 1, and Clear() below
  // brings them to 0.
  EXPECT_EQ(entries->GetEntryCount(lcError), 1);
  EXPECT_EQ(entries->GetEntryCount(lcWarning), 1);
  EXPECT_EQ(entries->GetEntryCount(lcDebug), 0);

  entries->Clear();
  EXPECT_EQ(entries->GetEntryCount(lcError), 0);
  EXPECT_EQ(entries->GetEntryCount(lcWarning), 0);
}

TEST_F(TLoggerTest, EachChangeOfTheEntriesAnnouncesTheEntriesItAddsAndRemoves) {
  CreateLogger("[SystemLog]\nLimit=2\n");
  const Ref<ILogEntryList> entries = fLogger->GetEntries();
  TRecordingObserver observer(fInstance);
  // The observer is attached to the entry list, not to the logger, because the list announces its
  // own changes.
  entries->AddObserver(observer.Handle());
  for (const char* text : {"one", "two", "three"}) fLogger->SystemLog(lcInfo, text, false);
  Idle();
  entries->Clear();
  // Clear() sends a change message too, and it has to be delivered before the recorded messages
  // are read.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  QStringList changes;
  for (const TRecordedMessage& message : observer.Messages()) {
    if (message.MessageType != kLogEntriesChangeMessage) continue;
    QString change;
    // Data[0] holds the entries added and Data[1] those removed. One message can carry both, which
    // gives a text such as "+three-one".
    for (const Ref<ILogEntry>& entry : message.Data[0].value<TLogEntryArray>())
      change += '+' + entry->GetMessage();
    for (const Ref<ILogEntry>& entry : message.Data[1].value<TLogEntryArray>())
      change += '-' + entry->GetMessage();
    changes.append(change);
  }
  // The third line trims the first in the same change; clearing removes the rest at once (a list
  // clears from its end).
  EXPECT_EQ(changes, QStringList({"+one", "+two", "+three-one", "-three-two"}));
}

TEST_F(TLoggerTest, LocalOnlyLinesStayInMemory) {
  CreateLogger("[SystemLogFile]\nFilename=" + TempPath("system.log").toUtf8() + "\n");
  const auto output = AddInterface("Output");
  fLogger->SystemLog(lcInfo, "local", true);
  Idle();
  EXPECT_EQ(EntryTexts(), QStringList({"Info: local"}));
  EXPECT_TRUE(output->Calls().isEmpty());
  // The file appears with the first line written to it, so a local-only line leaves none behind.
  EXPECT_FALSE(QFile::exists(TempPath("system.log")));
}

TEST_F(TLoggerTest, CategoriesSwitchedOffForTheFileStillReachEntriesAndInterfaces) {
  // Errors have no switch in this section and are still written: a category goes to the file
  // unless it is turned off.
  CreateLogger("[SystemLogFile]\nFilename=" + TempPath("system.log").toUtf8() + "\nDebug=off\nStatus=off\n");
  const auto output = AddInterface("Output");
  fLogger->SystemLog(lcDebug, "trace", false);
  fLogger->SystemLog(lcStatus, "loading", false);
  fLogger->SystemLog(lcError, "broken", false);
  Idle();
  EXPECT_EQ(EntryTexts(), QStringList({"Debug: trace", "Status: loading", "Error: broken"}));
  EXPECT_EQ(output->Calls().size(), 3);
  const QStringList lines = FileLines(TempPath("system.log"));
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].endsWith("\tError\tbroken"));
}

TEST_F(TLoggerTest, EmptyFileNameWritesNoFile) {
  CreateLogger("[SystemLogFile]\nFilename=\n");
  fLogger->SystemLog(lcError, "nowhere", false);
  Idle();
  EXPECT_EQ(EntryTexts(), QStringList({"Error: nowhere"}));
  // With no name there is no path to check, so the test makes sure that the whole folder has no
  // files.
  EXPECT_EQ(QDir(TempPath()).entryList(QDir::Files), QStringList());
}

TEST_F(TLoggerTest, DayPlaceholderStartsANewFileAtMidnight) {
  fClock.SetNow(EncodeDateTime(2024, 3, 1, 23, 59, 59));
  // The name is not fixed when the logger is created. Its date is filled in anew for later lines,
  // so one logger writes to two files here: 23:59:59 plus 2000 ms is 00:00:01 on the next day.
  CreateLogger("[SystemLogFile]\nFilename=" + TempPath("log-%Y-%M-%D.txt").toUtf8() + "\n");
  fLogger->SystemLog(lcInfo, "before", false);
  Idle();
  fClock.Advance(2000);
  fLogger->SystemLog(lcInfo, "after", false);
  Idle();
  EXPECT_EQ(FileLines(TempPath("log-2024-03-01.txt")),
            QStringList({"2024-03-01 23:59:59\tInformation\tbefore"}));
  EXPECT_EQ(FileLines(TempPath("log-2024-03-02.txt")),
            QStringList({"2024-03-02 00:00:01\tInformation\tafter"}));
}

TEST_F(TLoggerTest, UnwritableFileLosesTheLineOnly) {
  CreateLogger("[SystemLogFile]\nFilename=" + TempPath("missing/folder/system.log").toUtf8() + "\n");
  fLogger->SystemLog(lcInfo, "kept in memory", false);
  Idle();
  // The failed write adds no error entry of its own; the logged line is the only one.
  EXPECT_EQ(EntryTexts(), QStringList({"Info: kept in memory"}));
}

TEST_F(TLoggerTest, InterfacesAndFileAreServedOnTheLoggersOwnThread) {
  CreateLogger({});
  const auto output = AddInterface("Output");
  for (int i = 0; i < 3; ++i) fLogger->SystemLog(lcInfo, QString::number(i), false);
  Idle();
  // One thread ID for all three calls, different from the test's own, shows a single worker. The
  // calls also have to arrive in the order of logging.
  const std::set<std::thread::id> threads = output->Threads();
  ASSERT_EQ(threads.size(), 1u);
  EXPECT_NE(*threads.begin(), std::this_thread::get_id());
  EXPECT_EQ(output->Calls(), QStringList({"system Info 0", "system Info 1", "system Info 2"}));
}

TEST_F(TLoggerTest, WaitUntilLoggedLetsTheLastLinesReachTheFileBeforeRelease) {
  CreateLogger("[SystemLogFile]\nFilename=" + TempPath("system.log").toUtf8() + "\n");
  // The numbers make each line different; identical ones would be collapsed and the file would
  // hold fewer than 50.
  for (int i = 0; i < 50; ++i) fLogger->SystemLog(lcStatus, QString::number(i), false);
  ASSERT_TRUE(WaitUntilLogged(fLogger, 10000));
  fLogger.Reset();
  EXPECT_EQ(FileLines(TempPath("system.log")).size(), 50);
}

TEST_F(TLoggerTest, WaitUntilLoggedGivesUpOnTheLoggersOwnThread) {
  CreateLogger({});
  const auto output = AddInterface("Output");
  // Starts at -1 so that a callback that never ran cannot pass for a wait that gave up, which
  // stores 0. It is atomic because the logger's thread writes it and the test reads it.
  std::atomic<int> result{-1};
  Ref<ILogger> logger = fLogger;
  // The callback runs on the thread that serves the interfaces. A wait there would be waiting for
  // the very line it is handling, so WaitUntilLogged has to return false.
  output->SetOnSystemLog([&] { result = WaitUntilLogged(logger, 10000) ? 1 : 0; });
  fLogger->SystemLog(lcInfo, "inside", false);
  Idle();
  EXPECT_EQ(result.load(), 0);
  // The callback holds references to result and logger, so it is removed before these locals go
  // out of scope.
  output->SetOnSystemLog({});
}

// Consecutive identical lines are written once, then summed up when a different line comes or an
// interval after the first repeat; playlist lines (what aired) and lines that differ in category or
// reach are never collapsed. Steps: "E:text" an error ("W", "I", "P": warning, information,
// playlist; lower case: local only), "~" the summary interval passes.
TEST_F(TLoggerTest, RepeatedLinesCollapse) {
  // Entries is what memory must hold and FileTexts what the file must hold; local-only lines
  // appear in the first alone.
  struct TCase {
    const char* Name;
    QStringList Steps;
    QStringList Entries;
    QStringList FileTexts;
  };
  // In the first case one boom is written at once and two are counted; "next" ends the run, so the
  // summary with 2 comes before it. In the interval case the first line is written and two are
  // counted, and "~" writes that summary. The run stays open, so the three lines after it are all
  // counted and the next "~" reports 3. A count of one gives the plain line without a number.
  const TCase cases[] = {
      {"a different line ends the run",
       {"E:boom", "E:boom", "E:boom", "I:next"},
       {"Error: boom", "Error: boom (repeated 2 times)", "Info: next"},
       {"boom", "boom (repeated 2 times)", "next"}},
      {"a single repeat is itself", {"E:boom", "E:boom", "I:next"}, {"Error: boom", "Error: boom", "Info: next"},
       {"boom", "boom", "next"}},
      {"the interval ends the run, and a line that keeps repeating gives one summary per interval",
       {"W:Unknown command: FOO", "W:Unknown command: FOO", "W:Unknown command: FOO", "~",
        "W:Unknown command: FOO", "W:Unknown command: FOO", "W:Unknown command: FOO", "~", "I:next"},
       {"Warning: Unknown command: FOO", "Warning: Unknown command: FOO (repeated 2 times)",
        "Warning: Unknown command: FOO (repeated 3 times)", "Info: next"},
       {"Unknown command: FOO", "Unknown command: FOO (repeated 2 times)",
        "Unknown command: FOO (repeated 3 times)", "next"}},
      {"the interval with nothing counted writes nothing", {"E:once", "~", "E:other"},
       {"Error: once", "Error: other"}, {"once", "other"}},
      {"category and reach are part of the line", {"E:x", "W:x", "e:x", "E:x"},
       {"Error: x", "Warning: x", "Error: x", "Error: x"}, {"x", "x", "x"}},
      {"local-only repeats stay local", {"e:x", "e:x", "e:x", "I:y"}, {"Error: x", "Error: x (repeated 2 times)", "Info: y"},
       {"y"}},
      {"playlist lines are records", {"P:Start: a.wav", "P:Start: a.wav"}, {"Playlist: Start: a.wav", "Playlist: Start: a.wav"},
       {"Start: a.wav", "Start: a.wav"}},
      {"lines interleaved are not repeats", {"E:a", "E:b", "E:a", "E:b"}, {"Error: a", "Error: b", "Error: a", "Error: b"},
       {"a", "b", "a", "b"}},
  };
  const std::map<QChar, TLogCategory> categories = {
      {'E', lcError}, {'W', lcWarning}, {'I', lcInfo}, {'P', lcPlaylist}};
  int round = 0;
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    // Each round has a file name of its own; with a shared one, lines appended in earlier rounds
    // would be read as well.
    const QString file = TempPath(QStringLiteral("system%1.log").arg(++round));
    CreateLogger("[SystemLogFile]\nFilename=" + file.toUtf8() + "\n");
    const auto output = AddInterface("Output");
    for (const QString& step : test.Steps) {
      if (step == "~") {
        // Lets the lines logged so far be handled at the old time. The second wait, after the
        // clock has moved, lets a due summary be written before the next step.
        Idle();
        fClock.Advance(60000);
        Idle();
        continue;
      }
      // For "e:x" the letter in upper case picks lcError, mid(2) skips the letter and the colon,
      // and the lower case makes the line local only. A letter that is not in the map makes at()
      // throw.
      fLogger->SystemLog(categories.at(step[0].toUpper()), step.mid(2), step[0].isLower());
    }
    Idle();
    EXPECT_EQ(EntryTexts(), test.Entries);
    QStringList fileTexts;
    // Drops the time and the caption and keeps the rest of the line, including any further tabs.
    for (const QString& line : FileLines(file)) fileTexts.append(line.section('\t', 2));
    EXPECT_EQ(fileTexts, test.FileTexts);
    // The interface gets as many calls as the file gets lines: summaries reach it, local-only
    // lines do not.
    EXPECT_EQ(output->Calls().size(), test.FileTexts.size());
    fLogger.Reset();
  }
}
