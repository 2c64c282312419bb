/*
 * Runs the real program as a child process and judges it by its exit code, its log on standard
 * error and the files it leaves behind. Most tests use the self-test mode, which carries out a
 * command text, separated by semicolons, and then ends. RunProgram collects one run, and LogTexts
 * and LogLineIndex search its lines. Settings are written below the temporary root folder before
 * the program starts. The remaining tests cover starts that must be refused with a short message.
 */
#include "support/TestFolders.h"

#include "Classes/Instance/CommandDeclarations.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

struct TProgramRun {
  // -1 also stands for a program that crashed, so a crash matches neither an expected 0 nor an
  // expected 1.
  int ExitCode = -1;
  QStringList Log;
  qint64 Milliseconds = 0;
};

TProgramRun RunProgram(const QStringList& iArguments,
                       const QProcessEnvironment& iEnvironment = QProcessEnvironment::systemEnvironment()) {
  QProcess process;
  process.setProcessEnvironment(iEnvironment);
  QElapsedTimer timer;
  // Started before the process, so the time includes start-up and shutdown and is useful only as a
  // lower bound.
  timer.start();
  process.start(QStringLiteral(TREVALON_PROGRAM), iArguments);
  // Does not return on a timeout: the test is marked as failed, but the caller still gets a run to
  // look at.
  EXPECT_TRUE(process.waitForFinished(30000));
  TProgramRun run;
  run.Milliseconds = timer.elapsed();
  run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  // The log is taken from standard error alone; what the program prints to standard output is not
  // in it.
  run.Log = QString::fromUtf8(process.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  return run;
}

// The texts of the log lines ("date time<TAB>category<TAB>text") that start with iPrefix.
QStringList LogTexts(const TProgramRun& iRun, const QString& iPrefix) {
  QStringList result;
  for (const QString& line : iRun.Log) {
    // Takes everything from the third field on, so tabs within the text are kept. A line with
    // fewer than two tabs, such as a fatal message printed before logging starts, gives an empty
    // text and is not found this way.
    const QString text = line.section(QLatin1Char('\t'), 2);
    if (text.startsWith(iPrefix)) result.append(text);
  }
  return result;
}

// Searches the whole line, including date and category, and gives the first match or -1.
qsizetype LogLineIndex(const TProgramRun& iRun, const QString& iText) {
  for (qsizetype i = 0; i < iRun.Log.size(); ++i)
    if (iRun.Log[i].contains(iText)) return i;
  return -1;
}

}  // namespace

class ProgramIntegration : public TTempFolderTest {};

TEST_F(ProgramIntegration, SelfTestRunsACommandTextThroughTheWholeInstance) {
  const QString root = TempPath("station");
  const TProgramRun run =
      RunProgram({"-rootfolder", root, "-mode", "selftest", "OFF AIR;SLEEP 100;SYSTEMLOG hi"});
  ASSERT_EQ(run.ExitCode, 0) << run.Log.join('\n').toStdString();
  EXPECT_TRUE(QDir(root + "/config").exists());

  const QStringList loaded = LogTexts(run, "Loading module ");
  // The exact number of modules in the program. Adding or removing one changes it here and in the
  // test of the help switches.
  ASSERT_EQ(loaded.size(), 46);
  EXPECT_EQ(loaded.first(), "Loading module Core...");
  EXPECT_EQ(loaded.last(), "Loading module NexusDatabase...");
  QStringList finalized = LogTexts(run, "Finalizing module ");
  std::reverse(finalized.begin(), finalized.end());
  // With the list reversed and the verb exchanged, "Finalizing module Core..." becomes "Loading
  // module Core...", so equality proves that every loaded module was finalised, in exactly the
  // opposite order.
  EXPECT_EQ(finalized.replaceInStrings("Finalizing", "Loading"), loaded);

  // Started on air, the text switches off air once and logs after the pause.
  EXPECT_EQ(LogTexts(run, "Message INSTANCE_ONAIRCHANGE").size(), 1);
  const qsizetype offAir = LogLineIndex(run, "Message INSTANCE_ONAIRCHANGE");
  // The tabs and the category tie the match to the logged entry itself; a bare "hi" could occur
  // inside other lines.
  const qsizetype hi = LogLineIndex(run, "\tInformation\thi");
  ASSERT_GE(hi, 0);
  EXPECT_LT(offAir, hi);
  // The module loaded last is finalised first, so this line marks the beginning of the shutdown:
  // the command text was done before it.
  EXPECT_LT(hi, LogLineIndex(run, "Finalizing module NexusDatabase..."));
  EXPECT_GE(run.Milliseconds, 100);
}

// A station's start-up action list runs at the start; playlists of older versions, whose file items
// are stored as "MP3File", load in both stored forms and are saved with file items.
TEST_F(ProgramIntegration, SelfTestRunsTheStartupListAndLoadsOlderPlaylistsInBothForms) {
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  WriteTempFile("station/config/StartupActions.tra",
                R"(<?xml version="1.0" encoding="UTF-8"?><ActionList><Action Class="ExecuteCommand">)"
                R"(<Command>SYSTEMLOG The start-up list ran</Command></Action></ActionList>)");
  // The two forms differ in more than syntax: XML uses MP3File as the element name and keeps the
  // path in URL, JSON uses it as the class and keeps the path in Filename.
  const QString xml =
      WriteTempFile("old.trp", "<Playlist><MP3File><Title>Old song</Title><URL>/music/a.mp3</URL></MP3File></Playlist>");
  const QString json =
      WriteTempFile("old.trpj", R"({"Items":[{"Class":"MP3File","Title":"Old song","Filename":"/music/a.mp3"}]})");
  for (const QString& file : {xml, json}) {
    const TProgramRun run =
        RunProgram({"-rootfolder", TempPath("station"), "-mode", "selftest", "PLAYLIST 1 LOAD " + file});
    ASSERT_EQ(run.ExitCode, 0) << run.Log.join('\n').toStdString();
    EXPECT_EQ(LogTexts(run, "The start-up list ran").size(), 1) << run.Log.join('\n').toStdString();
    EXPECT_EQ(LogTexts(run, "Loaded " + file).size(), 1) << run.Log.join('\n').toStdString();
    // Playlist 1 of the command is stored under index 0 when the program ends.
    QFile saved(TempPath("station/config/default0.trp"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(saved.readAll());
    EXPECT_TRUE(content.contains(R"(Class="File")")) << content.toStdString();
    EXPECT_TRUE(content.contains("/music/a.mp3")) << content.toStdString();
  }
}

// Every command of the user guide's list is known to the running program (an example of each runs
// in one text); a command no part takes is logged as unknown.
TEST_F(ProgramIntegration, TheGuidesCommandsAreKnownAndOthersLoggedAsUnknown) {
  QFile guide(QStringLiteral(TREVALON_DOCS "/USER-GUIDE.md"));
  ASSERT_TRUE(guide.open(QIODevice::ReadOnly | QIODevice::Text));
  QStringList commands;
  // Takes the text between the first pair of backquotes of a list item; list items that do not
  // begin with one are passed over.
  const QRegularExpression line(QStringLiteral("^- `([^`]+)`"));
  // The commands of the player panels, playlist views and the designed layout are known where the
  // windowed playout shows them.
  bool windowed = false;
  for (const QString& text : QString::fromUtf8(guide.readAll()).split(u'\n')) {
    // Any heading sets the flag anew, so a windowed section ends at the next heading of whatever
    // level.
    if (text.startsWith(QStringLiteral("#")))
      windowed = text == QStringLiteral("### Player panels") || text == QStringLiteral("### Playlist views") ||
                 text == QStringLiteral("### Designed layout");
    if (const QRegularExpressionMatch match = line.match(text); match.hasMatch() && !windowed) {
      const QString form = match.captured(1);
      // "NOVT <command>" carries out a whole command: give it a known one.
      commands << (form == QStringLiteral("NOVT <command>") ? QStringLiteral("NOVT SYSTEMLOG x")
                                                            : CommandFormExample(form));
    }
  }
  // Guards against a guide whose layout no longer fits the pattern: with no commands found, the
  // check below would say nothing about the guide.
  ASSERT_GT(commands.size(), 10);
  // Begins like a known command but goes on with a word nobody takes. It proves that unknown
  // commands are logged at all, so the expected list has exactly this entry.
  commands << QStringLiteral("PLAYLIST 1 FROBNICATE");
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  // The examples open recordings: they go to the test's folder, not the working folder.
  WriteTempFile("station/config/screenobjects.ini",
                ("[ScreenObject0]\r\nType=AircheckRecorder\r\nDefaultFolder=" + TempPath("checks") + "\r\n").toUtf8());
  const TProgramRun run =
      RunProgram({"-rootfolder", TempPath("station"), "-mode", "selftest", commands.join(QStringLiteral(";"))});
  EXPECT_EQ(LogTexts(run, "Unknown command"), QStringList{"Unknown command: PLAYLIST 1 FROBNICATE"})
      << commands.join(u'\n').toStdString();
  // Shows that the recording example really ran and that its file went to the configured folder.
  EXPECT_EQ(QDir(TempPath("checks")).entryList(QDir::Files).size(), 1);
}

TEST_F(ProgramIntegration, HelpSwitchesCountOnlyAsTheFirstArgument) {
  // Started directly instead of through RunProgram because the help text goes to standard output.
  QProcess help;
  help.start(QStringLiteral(TREVALON_PROGRAM), {"--help"});
  ASSERT_TRUE(help.waitForFinished(30000));
  EXPECT_EQ(help.exitCode(), 0);
  const QByteArray usage = help.readAllStandardOutput();
  EXPECT_TRUE(usage.startsWith("Usage: trevalon"));
  EXPECT_TRUE(usage.contains("\"selftest\"")) << usage.toStdString();
  EXPECT_TRUE(usage.contains("-headless      with \"-mode dbserver\"")) << usage.toStdString();
  // An instance named "-h" and a command text "-h" start the program.
  const TProgramRun run =
      RunProgram({"-instancename", "-h", "-rootfolder", TempPath("station"), "-mode", "selftest", "-h"});
  ASSERT_EQ(run.ExitCode, 0) << run.Log.join('\n').toStdString();
  // The full set of loaded modules shows that the program ran instead of printing its help.
  EXPECT_EQ(LogTexts(run, "Loading module ").size(), 46);
}

TEST_F(ProgramIntegration, UnknownModesEndWithTheNotAvailableText) {
  for (const QStringList& arguments : {QStringList{"-mode", "Playout"}, QStringList{"-mode", "nosuchmode"}}) {
    const TProgramRun run = RunProgram(QStringList{"-rootfolder", TempPath()} + arguments);
    EXPECT_NE(run.ExitCode, 0);
    // Compares the whole log: the mode is refused before any module is loaded, and the message
    // repeats the name as typed.
    EXPECT_EQ(
        run.Log,
        QStringList{QString("Mode \"%1\" is not available in this version or edition.").arg(arguments[1])});
  }
}

// Qt aborted (exit 134) with its own lines when a front end with windows found no display.
TEST_F(ProgramIntegration, WithoutADisplayWindowsEndInOneLineThatNamesTheHeadlessFrontEnd) {
  struct TCase {
    const char* Display;  // nullptr: unset
    QStringList Arguments;
    int ExitCode;
  };
  const TCase cases[] = {
      {nullptr, {}, 1},  // the playout's window
      {nullptr, {"-mode", "config"}, 1},
      {":4711", {"-mode", "config"}, 1},  // no server there
      {nullptr, {"-mode", "selftest", "SYSTEMLOG headless"}, 0},
  };
  for (const TCase& c : cases) {
    // Adds the display and the arguments to each failure message, as all cases share the same
    // checks.
    SCOPED_TRACE((c.Display ? c.Display : "unset") + (" " + c.Arguments.join(' ')).toStdString());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The inherited environment may name a display or a Qt platform such as "offscreen", with
    // which windows would open after all; each case starts without them.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
    if (c.Display) environment.insert("DISPLAY", c.Display);
    const TProgramRun run =
        RunProgram(QStringList{"-rootfolder", TempPath("station")} + c.Arguments, environment);
    EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Log.join('\n').toStdString();
    // The self-test needs no display and writes its normal log, so the checks for a single line
    // apply to the refused starts only.
    if (c.ExitCode == 0) continue;
    ASSERT_EQ(run.Log.size(), 1) << run.Log.join('\n').toStdString();
    EXPECT_TRUE(run.Log[0].startsWith("Fatal: No display")) << run.Log[0].toStdString();
    EXPECT_TRUE(run.Log[0].contains("\"-mode selftest\"")) << run.Log[0].toStdString();
  }
}

TEST_F(ProgramIntegration, ARootFolderThatCannotBeCreatedStopsTheStart) {
  // A regular file takes the place of the parent folder, so no folder can be created below it,
  // whatever rights the user has.
  WriteTempFile("file", "not a folder");
  const TProgramRun run = RunProgram({"-rootfolder", TempPath("file/station"), "-mode", "selftest"});
  EXPECT_NE(run.ExitCode, 0);
  ASSERT_EQ(run.Log.size(), 1);
  EXPECT_TRUE(run.Log[0].startsWith("Fatal: Unable to create root folder ")) << run.Log[0].toStdString();
}

TEST_F(ProgramIntegration, AnInstanceThatCannotStartEndsWithAFatalMessage) {
  WriteTempFile("config/Trevalon.ini", "[Options]\r\nDispatchThreadPriority=-1\r\n");
  const TProgramRun run = RunProgram({"-rootfolder", TempPath(), "-mode", "selftest", "ON AIR"});
  EXPECT_NE(run.ExitCode, 0);
  ASSERT_FALSE(run.Log.isEmpty());
  // Only the last line is checked, since the start may have logged other lines before it failed.
  EXPECT_TRUE(run.Log.last().startsWith("Fatal: ")) << run.Log.join('\n').toStdString();
}

// The language lookup read config/GUI.ini outside the start-up's error handling: a folder in its
// place ended in std::terminate (exit 134).
TEST_F(ProgramIntegration, AnUnreadableLanguageFileEndsWithAFatalMessage) {
  // Creates a folder with the name of the ini file: the path exists but cannot be opened as a
  // file.
  QDir().mkpath(TempPath("config/GUI.ini"));
  const TProgramRun run = RunProgram({"-rootfolder", TempPath(), "-mode", "selftest"});
  EXPECT_EQ(run.ExitCode, 1);
  ASSERT_EQ(run.Log.size(), 1) << run.Log.join('\n').toStdString();
  EXPECT_TRUE(run.Log[0].startsWith("Fatal: Cannot open file ")) << run.Log[0].toStdString();
}

TEST_F(ProgramIntegration, SelfTestFailsWhenACommandRaisedAnError) {
  // "1e3" is a number but not an integer, so SLEEP raises an error. The command before it has run,
  // the one after it is skipped, and the exit code becomes 1.
  const TProgramRun run = RunProgram({"-rootfolder", TempPath("station"), "-mode", "selftest",
                                      "SYSTEMLOG before;SLEEP 1e3;SYSTEMLOG after"});
  EXPECT_EQ(run.ExitCode, 1) << run.Log.join('\n').toStdString();
  EXPECT_EQ(LogTexts(run, "before").size(), 1);
  EXPECT_TRUE(LogTexts(run, "after").isEmpty());
  EXPECT_EQ(run.Log.filter("'1e3' is not a valid integer value").size(), 1)
      << run.Log.join('\n').toStdString();
}

TEST_F(ProgramIntegration, TheSystemLogFileHasOneLinePerEntryInTheStoredFormat) {
  const QString root = TempPath("station");
  const QString logFile = TempPath("system.log");
  WriteTempFile("station/config/Trevalon.ini",
                QStringLiteral("[SystemLogFile]\r\nFilename=%1\r\n").arg(logFile).toUtf8());
  const TProgramRun run =
      RunProgram({"-rootfolder", root, "-mode", "selftest", "SYSTEMLOG written to the file"});
  ASSERT_EQ(run.ExitCode, 0) << run.Log.join('\n').toStdString();

  QFile file(logFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The file ends its lines with CR and LF, unlike the output on standard error, which RunProgram
  // splits at LF.
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_FALSE(lines.isEmpty());
  // Anchored at the start only: date, time and one of the known categories, each followed by its
  // separator, then any text. A line break inside an entry would leave a line that does not match.
  const QRegularExpression format(QStringLiteral(
      R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\t(Information|Error|Warning|Status|Playlist|Debug|Unknown)\t)"));
  for (const QString& line : lines) EXPECT_TRUE(format.match(line).hasMatch()) << line.toStdString();
  EXPECT_TRUE(lines.filter(QStringLiteral("\tInformation\twritten to the file")).size() == 1);
}

TEST_F(ProgramIntegration, RunScriptRunsAScriptFileThroughTheScriptingModule) {
  // The loop adds 7 six times to a variable that is never set, so the expected 42 also relies on n
  // starting at 0.
  const QString script = WriteTempFile("scripts/hello.trs",
                                       "var i, n: Integer;\nbegin\n  for i := 1 to 6 do n := n + 7;\n  "
                                       "SystemLog('script says ' + IntToStr(n));\nend.");
  const QString broken = WriteTempFile("scripts/broken.trs", "begin SystemLog(; end.");
  const TProgramRun run = RunProgram({"-rootfolder", TempPath("station"), "-mode", "selftest",
                                      "RUNSCRIPT " + script + ";RUNSCRIPT " + broken});
  // Unlike the failed SLEEP, a script that does not compile is only logged: the command text
  // counts as carried out and the exit code stays 0.
  ASSERT_EQ(run.ExitCode, 0) << run.Log.join('\n').toStdString();
  EXPECT_EQ(LogTexts(run, "script says"), QStringList{"script says 42"});
  // The position is line and column, both counted from 1: in "begin SystemLog(; end." the
  // semicolon, where an argument should begin, is the 17th character.
  EXPECT_EQ(
      LogTexts(run, "Error running script " + broken + ": [Error] " + broken + "(1:17): Expression expected")
          .size(),
      1)
      << run.Log.join('\n').toStdString();
}
