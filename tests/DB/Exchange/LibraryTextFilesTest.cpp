/*
 * Checks the splitting of delimited lines into fields, and the reading and writing of text files
 * as lists of lines. Both tests walk through tables of cases and print the row's name when an
 * expectation fails. Files are made in the fixture's temporary folder, and written files are
 * compared byte by byte, so marks and line ends count too.
 */
#include "DB/Exchange/LibraryTextFiles.h"

#include "support/TestFolders.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

struct TSplitCase {
  const char* Name;
  QString Line;
  QChar Delimiter;
  // Picks SplitFieldsLoose, where blanks outside quotes also end a field, over SplitFieldsStrict,
  // where only the delimiter does.
  bool Loose;
  QStringList Fields;
};

}  // namespace

class LibraryTextFiles : public TTempFolderTest {};

TEST_F(LibraryTextFiles, SplitsStrictlyAndLoosely) {
  const TSplitCase cases[] = {
      {"empty line", "", u',', false, {}},
      {"strict keeps blanks", " a , b ", u',', false, {" a ", " b "}},
      {"strict final delimiter", "a,b,", u',', false, {"a", "b", ""}},
      {"strict two delimiters", "a,,b", u',', false, {"a", "", "b"}},
      {"quotes removed and doubled", "\"a,\"\"b\"\"\",c", u',', false, {"a,\"b\"", "c"}},
      {"tab delimiter", "a\tb c\t", u'\t', false, {"a", "b c", ""}},
      {"loose ends at blanks", "a b", u',', true, {"a", "b"}},
      {"loose skips blanks around delimiter", "  a ,  b", u',', true, {"a", "b"}},
      {"loose empty between delimiters", "a,,b", u',', true, {"a", "", "b"}},
      {"loose quoted blank", "\"a b\" c", u';', true, {"a b", "c"}},
      {"loose final delimiter", "a;", u';', true, {"a", ""}},
  };
  for (const TSplitCase& c : cases) {
    const QStringList fields =
        c.Loose ? SplitFieldsLoose(c.Line, c.Delimiter) : SplitFieldsStrict(c.Line, c.Delimiter);
    EXPECT_EQ(fields, c.Fields) << c.Name << ": " << fields.join('|').toStdString();
  }
  EXPECT_EQ(SplitCommaText("x, y,\"z w\""), QStringList({"x", "y", "z w"}));
}

TEST_F(LibraryTextFiles, ReadsByByteOrderMarkAndWritesCRLF) {
  struct TReadCase {
    const char* Name;
    QByteArray Bytes;
    QStringList Lines;
  };
  // A final line break adds no empty line. The UTF-16 row gives its length, 2 bytes of mark and 4
  // of text, because a QByteArray made from a plain literal would stop at the first zero byte.
  const TReadCase cases[] = {
      {"empty", "", {}},
      {"UTF-8 mark", "\xEF\xBB\xBF\xC3\xA4\r\nb", {"\u00E4", "b"}},
      {"no mark, UTF-8", "\xC3\xA4\nb\n", {"\u00E4", "b"}},
      {"no mark, 8-bit", "\xE4\rb\r", {"\u00E4", "b"}},
      {"UTF-16 LE mark",
       QByteArray("\xFF\xFE"
                  "a\0\n\0",
                  6),
       {"a"}},
  };
  for (const TReadCase& c : cases)
    EXPECT_EQ(ReadLibraryTextLines(WriteTempFile("in.txt", c.Bytes)), c.Lines) << c.Name;

  WriteLibraryTextFile(TempPath("ansi.txt"), {"\u00E4", "b"}, lteAnsi);
  WriteLibraryTextFile(TempPath("utf8.txt"), {"a"}, lteUTF8);
  QFile ansi(TempPath("ansi.txt"));
  ASSERT_TRUE(ansi.open(QIODevice::ReadOnly));
  // With lteAnsi the umlaut is still expected as the two UTF-8 bytes C3 A4; the difference from
  // lteUTF8 is the missing mark.
  EXPECT_EQ(ansi.readAll(), QByteArray("\xC3\xA4\r\nb\r\n"));
  QFile utf8(TempPath("utf8.txt"));
  ASSERT_TRUE(utf8.open(QIODevice::ReadOnly));
  // The literal is split because a hex escape takes in every hex digit after it, and the "a" would
  // be one.
  EXPECT_EQ(utf8.readAll(), QByteArray("\xEF\xBB\xBF"
                                       "a\r\n"));
}
