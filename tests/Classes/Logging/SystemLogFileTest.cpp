/*
 * Tests the plain functions behind the system log file, without a logger. One builds a line from
 * time, category caption and text, separated by tabs; one replaces line breaks and escapes control
 * characters in the text; one appends a line to a file. Formatting includes the escaping, so the
 * escape cases run through both functions.
 */
#include "Classes/Logging/SystemLogFile.h"

#include "support/TestFolders.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(SystemLogFileTest, LineHasPaddedTimeEnglishCaptionAndOneLine) {
  struct TCase {
    TDateTime Time;
    TLogCategory Category;
    QString Text;
    QString Expected;
  };
  // CR LF counts as one break and becomes a single space, as do a lone LF and a lone CR, even at
  // the end. Tabs in the text are kept, so only the first two tabs of a line separate fields.
  const TCase cases[] = {
      {EncodeDateTime(2024, 1, 2, 3, 4, 5), lcInfo, "x", "2024-01-02 03:04:05\tInformation\tx"},
      {EncodeDateTime(999, 12, 31, 23, 59, 59), lcPlaylist, "", "0999-12-31 23:59:59\tPlaylist\t"},
      {EncodeDateTime(2024, 6, 30, 0, 0, 0), lcUnknown, "a\tb", "2024-06-30 00:00:00\tUnknown\ta\tb"},
      {EncodeDateTime(2024, 6, 30, 0, 0, 0), lcDebug, "one\r\ntwo\nthree\r",
       "2024-06-30 00:00:00\tDebug\tone two three "},
  };
  for (const TCase& test : cases)
    EXPECT_EQ(FormatSystemLogLine(test.Time, test.Category, test.Text), test.Expected);
}

// A command sent over the network (REST "/execute", a remote console) is logged with what the user
// typed: nothing in it may start a line of its own or reach a terminal as a control sequence.
TEST(SystemLogFileTest, ControlCharactersOfTheTextAreEscaped) {
  const std::pair<QString, QString> cases[] = {
      {"PLAY\r\n2024-01-01 00:00:00\tError\tfake", "PLAY 2024-01-01 00:00:00\tError\tfake"},
      {QString("a\x1b[2Jb\x7f") + QChar(0) + "c", "a\\x1b[2Jb\\x7f\\x00c"},
      {QString("next") + QChar(0x85) + QChar(0x2028) + QChar(0x2029) + "line", "next\\x85\\u2028\\u2029line"},
      {"Grüße \\x41 ♪", "Grüße \\x41 ♪"},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(SystemLogText(text), expected);
    EXPECT_EQ(FormatSystemLogLine(EncodeDateTime(2024, 1, 2, 3, 4, 5), lcInfo, text),
              "2024-01-02 03:04:05\tInformation\t" + expected);
  }
}

// GoogleTest wants one fixture class per suite, so the tests that need a folder cannot share the
// suite name of the plain TESTs above.
class SystemLogFileAppendTest : public TTempFolderTest {};

TEST_F(SystemLogFileAppendTest, AppendsWithCrLfAndCreatesTheFile) {
  const QString name = TempPath("log.txt");
  ASSERT_TRUE(AppendSystemLogLine(name, EncodeDateTime(2024, 1, 2, 3, 4, 5), lcError, "one"));
  ASSERT_TRUE(AppendSystemLogLine(name, EncodeDateTime(2024, 1, 2, 3, 4, 6), lcStatus, "two"));
  QFile file(name);
  // Opened without QIODevice::Text, which would turn CR LF into LF on reading and hide the line
  // ending.
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "2024-01-02 03:04:05\tError\tone\r\n2024-01-02 03:04:06\tStatus\ttwo\r\n");
  // A missing folder is not created; it gives false, as does an empty name.
  EXPECT_FALSE(AppendSystemLogLine(TempPath("no/such/folder/log.txt"), 0, lcError, "lost"));
  EXPECT_FALSE(AppendSystemLogLine({}, 0, lcError, "lost"));
}
