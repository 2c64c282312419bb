/*
 * Checks the conversion between date-times and the texts stored in databases, in both directions.
 * Formatting covers the three value kinds; reading runs one table of texts through the UTF-16 and
 * the UTF-8 reader, then a list of texts both must refuse.
 */
#include "Classes/SQL/TSQLDateTimeText.h"

#include <gtest/gtest.h>

TEST(TSQLDateTimeText, FormatsAndReadsTheStoredForms) {
  const TDateTime stamp = EncodeDateTime(2024, 2, 29, 13, 5, 9);
  EXPECT_EQ(TSQLDateTimeText::Format(stamp, vkDateTime), "2024-02-29 13:05:09");
  // Milliseconds are written only when there are some, and then with three digits.
  EXPECT_EQ(TSQLDateTimeText::Format(stamp + 250 * kOneMillisecond, vkDateTime), "2024-02-29 13:05:09.250");
  EXPECT_EQ(TSQLDateTimeText::Format(stamp, vkDate), "2024-02-29");
  EXPECT_EQ(TSQLDateTimeText::Format(stamp, vkTime), "13:05:09");
  // Day 0 is 1899-12-30. Before it the time still counts forward from midnight, so 06:00 on day -1
  // is -1.25, not -0.75.
  EXPECT_EQ(TSQLDateTimeText::Format(EncodeDateTime(1899, 12, 29, 6), vkDateTime), "1899-12-29 06:00:00");

  struct Case {
    const char* text;
    TDateTime expected;
  };
  // A zone offset such as +01 is accepted but does not shift the time.
  const Case cases[] = {
      {"2024-02-29 13:05:09", stamp},
      {"2024-02-29T13:05:09", stamp},
      {"2024-02-29 13:05:09.250", stamp + 250 * kOneMillisecond},
      {"2024-02-29 13:05:09.250000+01", stamp + 250 * kOneMillisecond},
      // Fractions are rounded to milliseconds, carrying into the next second, minute and day.
      {"2024-02-29 13:05:09.2496", stamp + 250 * kOneMillisecond},
      {"2024-02-29 13:05:09.9996", EncodeDateTime(2024, 2, 29, 13, 5, 10)},
      {"2024-02-29 23:59:59.99951", EncodeDate(2024, 3, 1)},
      {"13:59:59.9999", EncodeTime(14, 0, 0)},
      {"2024-02-29 13:05", EncodeDateTime(2024, 2, 29, 13, 5)},
      {"2024-02-29", EncodeDate(2024, 2, 29)},
      {"13:05:09", EncodeTime(13, 5, 9)},
      {"0000-00-00 00:00:00", 0},
      {"1899-12-29 06:00:00", -1.25},
      // Blanks around the text, also a no-break space (read through UTF-16 from UTF-8 too).
      {" 2024-02-29 13:05:09\t", stamp},
      {"\u00a02024-02-29 13:05:09\u00a0", stamp},
  };
  // Drivers hand column texts over as UTF-8 bytes: both readers must agree.
  for (const Case& c : cases) {
    // No case expects -99, so a reader that leaves its output untouched is noticed.
    TDateTime value = -99, fromBytes = -99;
    ASSERT_TRUE(TSQLDateTimeText::TryParse(QString::fromUtf8(c.text), value)) << c.text;
    // Compared in whole milliseconds because sums of floating-point fractions may differ in their
    // last bits.
    EXPECT_EQ(DateTimeToMSecs(value), DateTimeToMSecs(c.expected)) << c.text;
    ASSERT_TRUE(TSQLDateTimeText::TryParseUtf8(c.text, fromBytes)) << c.text;
    EXPECT_EQ(DateTimeToMSecs(fromBytes), DateTimeToMSecs(c.expected)) << c.text;
  }
  for (const char* bad : {"", "2024-13-01", "2024-02-30", "hello", "2024-02-29 25:00:00", "12",
                          "2024-02-29 13:05:09 x", "2024-02-29\u00e9"}) {
    TDateTime value = 0;
    EXPECT_FALSE(TSQLDateTimeText::TryParse(QString::fromUtf8(bad), value)) << bad;
    EXPECT_FALSE(TSQLDateTimeText::TryParseUtf8(bad, value)) << bad;
  }
}
