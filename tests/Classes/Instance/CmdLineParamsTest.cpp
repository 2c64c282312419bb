/*
 * Checks how a command line is split into arguments, how the cursor behind the splitting moves,
 * and how the program's own path is found. Callers count first and then fetch by index, where
 * arguments start at 1 and index 0 stands for the program.
 */
#include "Classes/Instance/CmdLineParams.h"

#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Every argument after the program's path, read the way callers do: measured, then read.
QStringList SplitArguments(const QString& iCommandLine) {
  QStringList arguments;
  for (int i = 1; i <= CmdLineParamCount(iCommandLine); ++i)
    arguments.append(CmdLineParamStr(iCommandLine, i));
  return arguments;
}

}  // namespace

TEST(CmdLineParams, SplittingRules) {
  struct TCase {
    const char* CommandLine;
    QStringList Arguments;
  };
  // Before a quote, two backslashes give one and leave the quote its meaning, while an odd one
  // left over makes the quote plain text: \\\" gives \". Elsewhere backslashes stay as they are.
  // Quotes join text with blanks to its neighbors, and an empty pair still counts as an argument.
  const TCase cases[] = {
      {"prog", {}},
      {"", {}},
      {"   \t ", {}},
      {"prog a\"b c\"d", {"ab cd"}},
      {R"(prog \\"x y\\")", {R"(\x y\)"}},
      {R"(prog \"x)", {"\"x"}},
      {R"(prog \\\"x)", {R"(\"x)"}},
      {R"(prog a\\b)", {R"(a\\b)"}},
      {R"(prog a\)", {R"(a\)"}},
      {"prog \"\"", {""}},
      {"prog \"\" x \"\"", {"", "x", ""}},
      {R"(prog "a""b")", {"ab"}},
      {"prog a\tb\nc\x01"
       "d  e ",
       {"a", "b", "c", "d", "e"}},
      {"prog \"a\tb\"", {"a\tb"}},
      {"prog \"open end", {"open end"}},
      {R"("C:\Program Files\prog.exe" -rootfolder "D:\Radio Data\\" x)",
       {"-rootfolder", R"(D:\Radio Data\)", "x"}},
      {"prog ÄÖ 𝄞x", {"ÄÖ", "𝄞x"}},
  };
  for (const TCase& c : cases) {
    const QString commandLine = QString::fromUtf8(c.CommandLine);
    SCOPED_TRACE(c.CommandLine);
    EXPECT_EQ(CmdLineParamCount(commandLine), c.Arguments.size());
    EXPECT_EQ(SplitArguments(commandLine), c.Arguments);
    // An index past the end gives an empty string, which looks like an empty argument, so the
    // count is needed to tell them apart.
    EXPECT_EQ(CmdLineParamStr(commandLine, c.Arguments.size() + 1), QString());
  }
}

TEST(CmdLineParams, TheCursorStopsOnTheSeparatorAndReportsLengths) {
  const QString text = QStringLiteral("  \"a b\"c\td");
  const QChar* cursor = text.constData();
  int length = -1;
  // Without a buffer the call just measures. The quotes are not counted, so "a b"c has length 4.
  ASSERT_TRUE(NextCmdLineParam(&cursor, nullptr, &length));
  EXPECT_EQ(length, 4);
  EXPECT_EQ(*cursor, QLatin1Char('\t'));
  ASSERT_TRUE(NextCmdLineParam(&cursor, nullptr, &length));
  EXPECT_EQ(length, 1);
  EXPECT_FALSE(NextCmdLineParam(&cursor, nullptr, &length));
  EXPECT_EQ(length, 0);
  // The reset shows that a null cursor sets the length to 0 as well.
  length = -1;
  EXPECT_FALSE(NextCmdLineParam(nullptr, nullptr, &length));
  EXPECT_EQ(length, 0);
}

// The program's path comes from the running file, not from the text, and is never cut.
TEST(CmdLineParams, IndexZeroGivesTheWholeProgramPath) {
  const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
  ASSERT_FALSE(program.isEmpty());
  // The made-up path is over 300 characters long and does not exist, so a result taken or cut from
  // the text would differ from the real path.
  const QString longPath = "/" + QString(300, 'p') + "/prog";
  EXPECT_EQ(CmdLineParamStr(longPath + " a", 0), program);
  // Negative indexes behave like 0.
  EXPECT_EQ(CmdLineParamStr(longPath + " a", -3), program);
  EXPECT_EQ(CmdLineParamStr(longPath + " a", 1), "a");
}
