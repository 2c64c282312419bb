/*
 * Checks the encoder and the decoder separately against one table of values and stored texts, then
 * decodes two hand-written texts that show how quotes and blanks are treated.
 */
#include "Classes/Config/ConfigValueCodec.h"

#include <gtest/gtest.h>

namespace {

struct TCodecCase {
  const char* Value;
  const char* Stored;
  // Kept apart from Value because multi-line text returns with CRLF line ends and a closing one:
  // lf\nonly comes back as lf\r\nonly\r\n.
  const char* ReadBack;
};

}  // namespace

TEST(ConfigValueCodec, StoredFormsAndReadBack) {
  const TCodecCase cases[] = {
      {"plain", "plain", "plain"},
      {"", "", ""},
      {" lead", "\" lead\"", " lead"},
      {"trail ", "\"trail \"", "trail "},
      {"\"quoted\"", "\"\"quoted\"\"", "\"quoted\""},
      {"\"", "\"", "\""},
      {"a \"b\" c", "a \"b\" c", "a \"b\" c"},
      {"line 1\r\nline 2", "**multiline**\"line 1\",\"line 2\"", "line 1\r\nline 2\r\n"},
      {"line 1\r\nline 2\r\n", "**multiline**\"line 1\",\"line 2\"", "line 1\r\nline 2\r\n"},
      {"one\rtwo,three", "**multiline**one,\"two,three\"", "one\r\ntwo,three\r\n"},
      {"\r\n", "**multiline**\"\"", "\r\n"},
      {"lf\nonly", "**multiline**lf,only", "lf\r\nonly\r\n"},
      {"tab\t", "\"tab\t\"", "tab\t"},
      // The mark itself as the start of a one-line value.
      {"**multiline**x", "\"**multiline**x\"", "**multiline**x"},
      {"**multiline**", "\"**multiline**\"", "**multiline**"},
  };
  for (const TCodecCase& c : cases) {
    SCOPED_TRACE(c.Value);
    EXPECT_EQ(EncodeConfigValue(c.Value), c.Stored);
    // Starts from the expected text, not from the encoder's result, so that an error in one
    // direction cannot cancel one in the other.
    EXPECT_EQ(DecodeConfigValue(c.Stored), c.ReadBack);
  }
}

TEST(ConfigValueCodec, MultilineItemsAlsoSplitAtBlanksOutsideQuotes) {
  EXPECT_EQ(DecodeConfigValue("**multiline**a b,\"c d\""), "a\r\nb\r\nc d\r\n");
  // Quoted, the mark is text: no writer quotes a multi-line value.
  EXPECT_EQ(DecodeConfigValue("\"**multiline**x\""), "**multiline**x");
}
