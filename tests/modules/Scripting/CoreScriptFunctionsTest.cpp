/*
 * Runs short scripts in a playout and compares what they log with what the script functions should
 * give, from text and numbers through files, playlists and databases to programs and network
 * requests. Run builds a new TTrevalonScript for each text, compiles and executes it on the
 * calling thread and returns the logged lines. Evaluate wraps a single expression for the table,
 * and FailureOf returns the exception's message instead of the log. Time inside a script follows
 * the test clock, which is why the Sleep test needs a second thread. The network tests start
 * server processes and point the scripts at them.
 */
#include "TScriptingPlayoutTest.h"

#include "modules/Scripting/TTrevalonScript.h"

#include "Classes/Base/Exception.h"
#include "Classes/Instance/InstanceConfigKeys.h"
#include "Classes/Net/TestServers.h"
#include "Playlist/TPlaylist.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <QThread>

#include <thread>

// A snippet of a script and the text it gives.
struct TCoreScriptSnippet {
  // A script expression that gives a string, in UTF-8. Numbers have to be converted inside it.
  const char* Expression;
  // The expected text, also in UTF-8, compared exactly.
  const char* Output;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. A failing case then shows its expression instead of raw bytes.
inline void PrintTo(const TCoreScriptSnippet& iSnippet, std::ostream* oStream) {
  *oStream << iSnippet.Expression;
}

namespace {

// The substitute text keeps a file that cannot be opened apart from an empty one and shows up in
// the failure message.
QByteArray ReadWholeFile(const QString& iFilename) {
  QFile file(iFilename);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Whether the state came about within a minute.
template <class TCondition>
bool WaitFor(const TCondition& iCondition) {
  // Measured in real time, not on the test clock, since it waits for things outside the program.
  const QDeadlineTimer deadline(60'000);
  while (!iCondition()) {
    // The condition is tested before the deadline on each round, so a state that came about during
    // the last pause still counts.
    if (deadline.hasExpired()) return false;
    QThread::msleep(10);
  }
  return true;
}

}  // namespace

// The core functions in a playout instance with two playback controls.
class CoreScriptFunctions : public TScriptingPlayoutTest {
protected:
  // The base class prepares the playout that Initialize then works on, so its SetUp has to come
  // first. No background scripts are passed.
  void SetUp() override {
    TScriptingPlayoutTest::SetUp();
    Initialize();
  }

  // Runs the script text and returns what it wrote to the system log.
  QStringList Run(const QString& iText, Ref<IInterface> iCurrentPlaylist = {}) {
    // The playlist is what CurrentPlaylist gives inside the script; left out, the script works
    // with the playout's own playback controls. An exception from compiling or executing is not
    // caught here and fails the test.
    TTrevalonScript script(Ref<IInstanceData>(fPlayout), std::move(iCurrentPlaylist));
    script.Script() = iText.split(QLatin1Char('\n'));
    script.Compile();
    script.Execute();
    return ScriptLines();
  }
  // The text of one string expression.
  QString Evaluate(const QString& iExpression) {
    // For "IntToStr(Random(1))" the script is "begin SystemLog(IntToStr(Random(1))); end.". Only
    // the first line is returned, with a substitute text if nothing was logged.
    const QStringList lines = Run(QStringLiteral("begin SystemLog(%1); end.").arg(iExpression));
    return lines.value(0, QStringLiteral("(nothing)"));
  }
  // The message a script's run ends with.
  QString FailureOf(const QString& iText, const Ref<IInstanceData>& iInstance) {
    // Takes the instance as a parameter so that the same functions can be tried outside a playout.
    // Errors from compiling and from executing are both returned; the positions in them are line
    // and column of the script text.
    TTrevalonScript script(iInstance, nullptr);
    script.Script() = iText.split(QLatin1Char('\n'));
    try {
      script.Compile();
      script.Execute();
    } catch (const Exception& error) {
      return error.Message();
    }
    // A text that no real message has, so that a run without failure can be expected explicitly.
    return QStringLiteral("(no failure)");
  }
};

class CoreScriptTextAndNumbers : public CoreScriptFunctions, public testing::WithParamInterface<TCoreScriptSnippet> {};

TEST_P(CoreScriptTextAndNumbers, GiveTheirText) {
  // As std::string the result is compared with the expected characters, not with the address of
  // the literal.
  EXPECT_EQ(Evaluate(QString::fromUtf8(GetParam().Expression)).toStdString(), GetParam().Output);
}

// The second argument of IntToHex is a minimum width, so -1 keeps all 16 digits of its 64 bits.
// StringReplace changes each match but respects case, and an empty search text changes nothing. 3
// January 2021 is a Sunday and belongs to ISO week 53 of 2020, while the Monday after it starts
// week 1. 3725 seconds are one hour, two minutes and five seconds. -999 dB stands for a linear
// value of 0. The tick count is the test clock's starting value in milliseconds.
INSTANTIATE_TEST_SUITE_P(
    Table, CoreScriptTextAndNumbers,
    testing::Values(
        TCoreScriptSnippet{"IntToHex(255, 4)", "00FF"}, TCoreScriptSnippet{"IntToHex(-1, 2)", "FFFFFFFFFFFFFFFF"},
        TCoreScriptSnippet{"IntToHex(48879, 0)", "BEEF"},
        TCoreScriptSnippet{"StringReplace('a-b-a-A', 'a', 'xy')", "xy-b-xy-A"},
        TCoreScriptSnippet{"StringReplace('abc', '', 'x')", "abc"},
        TCoreScriptSnippet{"URLEncode('a b&c/ü')", "a%20b%26c%2F%C3%BC"},
        TCoreScriptSnippet{"FloatToStr(Frac(-2.75))", "-0.75"},
        TCoreScriptSnippet{"FloatToStr(Exp(0)) + ' ' + FloatToStr(Ln(1))", "1 0"},
        TCoreScriptSnippet{"IntToStr(ISOWeek(EncodeDate(2021, 1, 3))) + ' ' + IntToStr(ISOWeek(EncodeDate(2021, 1, 4)))",
                 "53 1"},
        TCoreScriptSnippet{"FloatToStr(TimeValueToSeconds(SecondsToTimeValue(90.25)))", "90.25"},
        TCoreScriptSnippet{"FormatTimeValue('hh:nn:ss', false, 3725)", "01:02:05"},
        TCoreScriptSnippet{"FloatToStr(DBToLinear(-999)) + ' ' + FloatToStr(DBToLinear(0))", "0 1"},
        TCoreScriptSnippet{"FloatToStr(LinearToDB(0)) + ' ' + FloatToStr(LinearToDB(1))", "-999 0"},
        TCoreScriptSnippet{"FloatToStr(ScaleToDB(0.5, 0)) + ' ' + FloatToStr(DBToScale(-20, 0))", "-20 0.5"},
        TCoreScriptSnippet{"IntToStr(Random(1))", "0"}, TCoreScriptSnippet{"IntToStr(GetTickCount64)", "1000000"},
        TCoreScriptSnippet{"ExtractFileName('/music/pop/song.mp3')", "song.mp3"}));

// The script never creates the list itself: preg_match fills in the variable, with the whole match
// as item 0 and the groups after it, and an empty list rather than nil if nothing matches. The
// last argument decides about greediness: with true the lazy ".+?" stops at "<a>" as written, with
// false it takes "<a><b>".
TEST_F(CoreScriptFunctions, PregMatchGivesTheMatchAndItsGroupsAndAnEmptyListWithoutMatch) {
  EXPECT_EQ(Run("var m: IStrings;\n"
                "begin\n"
                "  if preg_match('(\\d+)-(\\d+)', 'week 12-34 ends', m, true) then\n"
                "    SystemLog(IntToStr(m.GetCount) + ':' + m.Join('|'));\n"
                "  if not preg_match('x(y)', 'abc', m, true) then SystemLog('none ' + IntToStr(m.GetCount));\n"
                "  preg_match('<.+?>', '<a><b>', m, true); SystemLog(m.GetItem(0));\n"
                "  preg_match('<.+?>', '<a><b>', m, false); SystemLog(m.GetItem(0));\n"
                "end."),
            QStringList({"3:12-34|12|34", "none 0", "<a>", "<a><b>"}));
}

TEST_F(CoreScriptFunctions, FilesAreCopiedMovedMeasuredFoundAndDeleted) {
  const QString folder = TempPath("files");
  QDir().mkpath(folder + "/sub");
  WriteTempFile("files/a.txt", "alpha");
  WriteTempFile("files/b.txt", "bravo!");
  WriteTempFile("files/sub/c.txt", "c");
  // The steps build on each other. After the overwriting copy b.txt has the five bytes of "alpha"
  // instead of its own six, and it is then moved, which leaves a.txt and moved.txt in the folder
  // and c.txt below it. A date above 40000 days lies after mid-2009, so the file time is a
  // plausible one.
  const QString script = QStringLiteral(
                             "var t: TDateTime; list: IStrings; f: string;\n"
                             "begin\n"
                             "  f := '%1/';\n"
                             "  SystemLog('copy without overwrite ' + BoolToStr(CopyFile(f + 'a.txt', f + 'b.txt', false), true));\n"
                             "  SystemLog('copy with overwrite ' + BoolToStr(CopyFile(f + 'a.txt', f + 'b.txt', true), true));\n"
                             "  SystemLog('size ' + IntToStr(FileSize(f + 'b.txt')));\n"
                             "  SystemLog('move ' + BoolToStr(MoveFile(f + 'b.txt', f + 'moved.txt'), true) + ' ' +\n"
                             "    BoolToStr(FileExists(f + 'b.txt'), true) + ' ' + BoolToStr(FileExists(f + 'moved.txt'), true));\n"
                             "  SystemLog('age ' + BoolToStr(FileAge(f + 'a.txt', t), true) + ' ' + BoolToStr(t > 40000, true) +\n"
                             "    ' ' + BoolToStr(FileAge(f + 'missing.txt', t), true));\n"
                             "  list := FindFiles(f + '*.txt', false); SystemLog('found ' + IntToStr(list.GetCount));\n"
                             "  list := FindFiles(f + '*.txt', true); SystemLog('found below ' + IntToStr(list.GetCount));\n"
                             "  SystemLog('delete ' + BoolToStr(DeleteFile(f + 'moved.txt'), true) + ' ' +\n"
                             "    BoolToStr(DeleteFile(f + 'moved.txt'), true) + ' ' + BoolToStr(DeleteFile(f + 'sub'), true));\n"
                             "  SystemLog('folder ' + BoolToStr(FileExists(f + 'sub'), true));\n"
                             "end.")
                             .arg(folder);
  // DeleteFile refuses the missing file and the folder. FileExists is false for the folder
  // although it is still there, because only files count.
  EXPECT_EQ(Run(script), QStringList({"copy without overwrite False", "copy with overwrite True", "size 5",
                                      "move True False True", "age True True False", "found 2", "found below 3",
                                      "delete True False False", "folder False"}));
  // Unlike FileAge, which returns false, FileSize raises for a missing file. The first 35
  // characters are compared, and the rest of the message is left open. Column 7 is where the call
  // starts after "begin ".
  EXPECT_EQ(FailureOf(QStringLiteral("begin FileSize('%1/none.txt'); end.").arg(folder), fPlayout).left(35),
            QStringLiteral("Runtime error: (1,7) Cannot open fi"));
}

// With two playlists the valid indexes are 0 and 1. SelectPlaylist(1) succeeds, SelectPlaylist(2)
// returns false, and the last two lines show that playlist 1 is still selected. In a script
// without a playlist of its own, CurrentPlaylist and CurrentPlaybackControl are the same object.
TEST_F(CoreScriptFunctions, SelectPlaylistAtTheCountReturnsFalseAndKeepsTheSelection) {
  EXPECT_EQ(Run("begin\n"
                "  SystemLog(IntToStr(PlaylistCount));\n"
                "  SystemLog(BoolToStr(CurrentPlaybackControl = Playlist(0), true));\n"
                "  SystemLog(BoolToStr(CurrentPlaylist = PlaybackControl(0), true));\n"
                "  SystemLog(BoolToStr(SelectPlaylist(1), true));\n"
                "  SystemLog(BoolToStr(SelectPlaylist(PlaylistCount), true));\n"
                "  SystemLog(BoolToStr(CurrentPlaybackControl = Playlist(1), true));\n"
                "  SystemLog(BoolToStr(CurrentPlaylist = Playlist(1), true));\n"
                "end."),
            QStringList({"2", "True", "True", "True", "False", "True", "True"}));
}

// A playlist handed to the script takes precedence over the playout's selected control:
// CurrentPlaylist is then a plain playlist that cannot be used as a playback control.
TEST_F(CoreScriptFunctions, AScriptRunForAPlaylistSeesThatPlaylist) {
  const Ref<TPlaylist> playlist = MakeRef<TPlaylist>(Ref<IInstanceData>(fPlayout));
  EXPECT_EQ(Run("begin SystemLog(BoolToStr(Supports(CurrentPlaylist, IPlaylist), true) + ' ' +\n"
                "  BoolToStr(Supports(CurrentPlaylist, IPlaybackControl), true)); end.",
                playlist),
            QStringList({"True False"}));
}

// Index 0 equals the count here and is refused. -1 is accepted as a selection, and the error comes
// only when CurrentDatabase is used.
TEST_F(CoreScriptFunctions, DatabasesAreCountedAndANegativeSelectionRaisesOnUse) {
  EXPECT_EQ(Run("begin\n"
                "  SystemLog(IntToStr(DatabaseCount) + ' ' + BoolToStr(SelectDatabase(0), true));\n"
                "  SystemLog(BoolToStr(SelectDatabase(-1), true));\n"
                "  try CurrentDatabase; except SystemLog('raised'); end;\n"
                "end."),
            QStringList({"0 False", "True", "raised"}));
}

// Besides the value that is set and read back, this covers services that are not there: asking for
// the absent module or port raises an exception the script can catch. The fixed date shows that
// FakeNow does not come from the system clock.
TEST_F(CoreScriptFunctions, TheInstanceItsRuntimeDataAndCommands) {
  EXPECT_EQ(Run("begin\n"
                "  SetRuntimeData('Show', 'Morning');\n"
                "  SystemLog(GetRuntimeData('Show'));\n"
                "  SystemLog(BoolToStr((Instance <> nil) and (Factory <> nil) and (Config <> nil), true));\n"
                "  SystemLog(FormatDateTime('yyyy-mm-dd hh:nn', FakeNow));\n"
                "  try AlbumArtService; except SystemLog(ExceptionParam); end;\n"
                "  try ComPort('ttyNone'); except SystemLog('no port'); end;\n"
                "end."),
            QStringList({"Morning", "True", "2024-01-15 12:00", "Module not found", "no port"}));
}

// The failure of the called script arrives as an exception in the calling one. Its position (1,7)
// belongs to failing.trs, where raise follows "begin "; the call itself is in the third line of
// the outer script.
TEST_F(CoreScriptFunctions, RunScriptRunsAnotherFileAndHandsOnItsFailure) {
  const QString inner = WriteTempFile("inner.trs", "begin SystemLog('inner ran'); end.");
  const QString failing = WriteTempFile("failing.trs", "begin raise Exception.Create('inner failed'); end.");
  EXPECT_EQ(Run(QStringLiteral("begin\n"
                               "  RunScript('%1');\n"
                               "  try RunScript('%2'); except SystemLog('caught ' + ExceptionParam); end;\n"
                               "end.")
                    .arg(inner, failing)),
            QStringList({"inner ran", "caught Runtime error: (1,7) inner failed"}));
}

// An instance without a playout still compiles the playlist functions and fails only when they
// run. Database functions do not need a playout and work there too.
TEST_F(CoreScriptFunctions, PlayoutFunctionsRaiseInOtherFrontEnds) {
  CreateInstance();
  EXPECT_EQ(FailureOf("begin PlaylistCount; end.", fInstance), "Runtime error: (1,7) Interface not supported");
  EXPECT_EQ(FailureOf("begin SystemLog(IntToHex(DatabaseCount, 1)); end.", fInstance), "(no failure)");
}

TEST_F(CoreScriptFunctions, SleepWaitsOnTheClock) {
  // Sleep blocks its thread until the clock moves, and this test is what moves it, so the script
  // needs a thread of its own.
  std::thread runner([this] {
    TTrevalonScript script(Ref<IInstanceData>(fPlayout), nullptr);
    script.Script() = QStringList{"begin Sleep(60000); SystemLog('woke'); end."};
    script.Compile();
    script.Execute();
  });
  // The clock starts at 1,000,000 ms, so the script waits for 1,060,000. Advancing before it has
  // begun to wait would make it compute a later end, which nobody would reach, and the join would
  // hang.
  ASSERT_TRUE(fClock.AwaitWaiterUntil(1'060'000));
  fClock.Advance(60000);
  // The line is read only after the thread has ended, when the script has certainly logged it.
  runner.join();
  EXPECT_EQ(ScriptLines(), QStringList{"woke"});
}

TEST_F(CoreScriptFunctions, ShellExecuteStartsAProgramWithItsParametersAndAFailureIsLogged) {
  const QString marker = TempPath("started file.txt");
  // Executable, but no program the system can start.
  QFile broken(WriteTempFile("broken.bin", "not a program"));
  // With the permission set, the start fails because of the content and not for lack of the right
  // to execute.
  broken.setPermissions(broken.permissions() | QFileDevice::ExeOwner);
  // The file name contains a space, so it is quoted inside the parameters; unquoted, touch would
  // create two files.
  EXPECT_EQ(Run(QStringLiteral("begin\n"
                               "  ShellExecuteHidden('touch', '\"%1\"');\n"
                               "  try ShellExecute('%2', ''); except SystemLog('raised'); end;\n"
                               "end.")
                    .arg(marker, broken.fileName())),
            QStringList{"raised"});
  // The program runs on its own after the script has gone on, so the file may appear a little
  // later.
  EXPECT_TRUE(WaitFor([&] { return QFileInfo::exists(marker); }));
}

// The network functions against loopback servers.
class CoreScriptNetFunctions : public CoreScriptFunctions {};

// The server's echo page answers with a description of the request, so each logged body shows what
// was really sent.
TEST_F(CoreScriptNetFunctions, HTTPRequestsReachTheServerAndReturnTheBody) {
  TServerProcess http;
  ASSERT_TRUE(http.Start(QStringLiteral("http_server.py"), {})) << "no HTTP test server";
  // FindFiles on a folder that does not exist serves to get an empty list, to which the header is
  // added as "Name=Value". In the text for HTTPPost each line is one form field.
  const QStringList lines =
      Run(QStringLiteral("var h: IStrings; r: string;\n"
                         "begin\n"
                         "  SystemLog(HTTPGet('%1'));\n"
                         "  h := FindFiles('/no/such/folder/*', false); h.Add('X-Show=Morning');\n"
                         "  SystemLog(HTTPGetEx('%1', h));\n"
                         "  SystemLog(HTTPPost('%1', 'a=1' + #13#10 + 'b=2'));\n"
                         "  SystemLog(HTTPPostRaw('%1', 'text/plain', 'raw body'));\n"
                         "  SystemLog(HTTPPutRaw('%1', 'application/json', '{}', h));\n"
                         "  try HTTPGet('%2'); except SystemLog('missing'); end;\n"
                         "end.")
              .arg(http.URL("/echo"), http.URL("/nothing-here")));
  // Five answers and the line from the exception handler. The size is asserted before the list is
  // indexed.
  ASSERT_EQ(lines.size(), 6) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines[0].contains("\"method\": \"GET\"")) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].contains("X-Show")) << lines[1].toStdString();
  // The two lines of the posted text arrive as fields joined by an ampersand.
  EXPECT_TRUE(lines[2].contains("a=1&b=2")) << lines[2].toStdString();
  EXPECT_TRUE(lines[3].contains("raw body") && lines[3].contains("text/plain")) << lines[3].toStdString();
  EXPECT_TRUE(lines[4].contains("\"method\": \"PUT\"") && lines[4].contains("X-Show")) << lines[4].toStdString();
  // A page the server does not have raises an exception instead of returning a body.
  EXPECT_EQ(lines[5], "missing");
}

// Fetches the same file with a user and with an empty one, each into its own target, so that one
// login cannot hide the failure of the other.
TEST_F(CoreScriptNetFunctions, FTPGetLogsInAnonymouslyWithoutAUser) {
  QDir(TempPath()).mkpath("ftproot/news");
  WriteTempFile("ftproot/news/bulletin.txt", "bulletin bytes");
  TServerProcess ftp;
  ASSERT_TRUE(ftp.Start(QStringLiteral("ftp_server.py"), {TempPath("ftproot")})) << "no FTP test server";
  // The port replaces %1 in both calls first; the two paths then take the remaining markers %2 and
  // %3.
  Run(QStringLiteral("begin\n"
                     "  FTPGet('127.0.0.1', %1, 'alice', 's3cret', '/news/bulletin.txt', '%2');\n"
                     "  FTPGet('127.0.0.1', %1, '', '', '/news/bulletin.txt', '%3');\n"
                     "end.")
          .arg(ftp.Port())
          .arg(TempPath("named.txt"), TempPath("anonymous.txt")));
  EXPECT_EQ(ReadWholeFile(TempPath("named.txt")), "bulletin bytes");
  EXPECT_EQ(ReadWholeFile(TempPath("anonymous.txt")), "bulletin bytes");
}

// An empty recipient must be replaced by the configured one, which is looked for in the mail the
// server stored.
TEST_F(CoreScriptNetFunctions, SendMailWithoutRecipientGoesToTheDefaultRecipient) {
  const QString mailFolder = TempPath("mail");
  QDir().mkpath(mailFolder);
  TServerProcess smtp;
  ASSERT_TRUE(smtp.StartWithCertificate(QStringLiteral("smtp_server.py"), TempPath(), {mailFolder}))
      << "no SMTP test server";
  const Ref<IConfiguration> config = fPlayout->GetConfig();
  // The playout is already initialized at this point, so the settings have to be read when the
  // mail is sent. The port is known only once the server runs.
  config->WriteString(kInstanceCategory, "SMTP", "Host", "127.0.0.1");
  config->WriteString(kInstanceCategory, "SMTP", "Port", QString::number(smtp.Port()));
  config->WriteString(kInstanceCategory, "SMTP", "DefaultRecipient", "desk@radio.test");
  Run("begin SendMail('', 'Report', 'Body text'); end.");
  // The file is read without waiting, so SendMail may return only after the server has stored the
  // mail. If there is none, the substitute text fails both checks.
  const QByteArray mail = ReadWholeFile(mailFolder + "/mail-1.json");
  EXPECT_TRUE(mail.contains("desk@radio.test")) << mail.toStdString();
  EXPECT_TRUE(mail.contains("Report")) << mail.toStdString();
}
