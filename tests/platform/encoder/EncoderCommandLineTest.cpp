#include "platform/encoder/EncoderCommandLine.h"

#include <gtest/gtest.h>

// A command line splits as a user reads it: blanks and tabs between arguments, double quotes group
// and are dropped, nothing is expanded.
TEST(EncoderCommandLine, SplitsAsAUserReadsIt) {
  struct TCase {
    QString Line;
    QStringList Arguments;
  };
  const TCase cases[] = {
      {"lame -m j -r -s 44100 -b 128  -", {"lame", "-m", "j", "-r", "-s", "44100", "-b", "128", "-"}},
      {"  \tlame\t-  ", {"lame", "-"}},
      {R"("/opt/my encoder/bin" -o "out file.mp3")", {"/opt/my encoder/bin", "-o", "out file.mp3"}},
      {R"(enc --title="A B" x)", {"enc", "--title=A B", "x"}},
      {R"(enc "" x)", {"enc", "", "x"}},
      {R"(enc a""b)", {"enc", "ab"}},
      {R"(enc $HOME * `id` ; rm)", {"enc", "$HOME", "*", "`id`", ";", "rm"}},
      {R"(enc "unclosed quote)", {"enc", "unclosed quote"}},
      {"", {}},
      {"   ", {}},
  };
  for (const TCase& c : cases) EXPECT_EQ(SplitEncoderCommandLine(c.Line), c.Arguments) << c.Line.toStdString();
}
