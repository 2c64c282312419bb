/*
 * Checks how dates, times of day, durations and hour grids become text and are read back, and how
 * local time maps to Unix time. A TDateTime counts days from 30 December 1899, with the time of
 * day as the fraction. Many tests walk a table of cases and print the input that failed. The
 * locale and the time zone are settings of the whole process, so tests that depend on them first
 * make a scope object, which must live until the last check.
 */
#include "support/TimeZoneScope.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/EIntOverflow.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/LocalTime.h"
#include "Classes/Base/TLocalTimeAxis.h"
#include "Classes/Base/TimeText.h"

#include <QDate>
#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

// Formats with fixed locale names and separators.
class TLocaleScope {
public:
  explicit TLocaleScope(const QLocale& iLocale) { QLocale::setDefault(iLocale); }
  ~TLocaleScope() { QLocale::setDefault(fPrevious); }

private:
  // A default-constructed QLocale copies the current default. Members are built before the
  // constructor's body runs, so this holds the locale from before the change.
  QLocale fPrevious;
};

// Made while the test program starts, before the library's own statics may exist (objects of the
// test are initialised first).
const TDateTime kEncodedAtStart = EncodeDate(2000, 1, 1);
const QString kDecodedAtStart = DateTimeToISO(36526.5);

}  // namespace

TEST(TimeTextTest, TimeValuesAsStoredText) {
  EXPECT_EQ(TimeValueToText(false, 1.5), "1.500");
  // The first argument selects the compat form, which counts ten-millionths of a second: 1.5 *
  // 10000000 = 15000000. The other form is seconds with three decimals.
  EXPECT_EQ(TimeValueToText(true, 1.5), "15000000");
  EXPECT_EQ(TimeValueToText(false, 1.0 / 3), "0.333");
  EXPECT_EQ(FormatSecondsInvariant(12345.6789), "12345.679");
  struct {
    // In the compat form a whole number such as 10001 is a count of ten-millionths, giving
    // 0.0010001, while 12.5 with its decimal point is still seconds. A whole number too large to
    // hold gives 0 there, not the default.
    bool Compat;
    // Two fields are minutes and seconds, so 90:00 is 5400. A fraction after a clock time needs
    // all three digits: 1:02:03.500 is read, but 1:02:03.5 gives the default of -1.
    const char* Text;
    double Expected;
  } const cases[] = {
      {false, "1:30", 90},       {false, "1:02:03.500", 3723.5},
      {false, "90:00", 5400},    {false, "1:02:03.5", -1},
      {false, "12.5", 12.5},     {false, "12,5", 12.5},
      {false, "10000", 10000},   {false, "10001", 10001},
      {false, "900000000", 9e8}, {true, "10001", 0.0010001},
      {true, "900000000", 90},   {true, "15000000", 1.5},
      {true, "12.5", 12.5},      {false, "", -1},
      {false, "abc", -1},        {true, "99999999999999999999", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(TextToTimeValue(c.Compat, c.Text, -1), c.Expected) << c.Text;
  EXPECT_THROW(TextToTimeValue(false, "99999999999:00", 0), EIntOverflow);
  // 700000 fits a 32-bit integer, but 700000 * 3600 = 2520000000 seconds is above its limit of
  // 2147483647. The overflow must be noticed in the sum as well as in a single field, as above.
  EXPECT_THROW(TextToTimeValue(false, "700000:00:00", 0), EIntOverflow);
}

TEST(TimeTextTest, ISOForms) {
  const TDateTime value = EncodeDateTime(2024, 2, 29, 23, 59, 58, 999);
  // The milliseconds are cut off, not rounded: 58.999 seconds stays 58, so the text can't slip
  // into the next day.
  EXPECT_EQ(DateTimeToISO(value), "2024-02-29T23:59:58");
  EXPECT_EQ(DateToISO(value), "2024-02-29");
  EXPECT_EQ(TimeToISO(value), "23:59:58");
  // Zero is both a real date and the mark for no date. The second argument decides: true gives
  // empty text, false prints day zero.
  EXPECT_EQ(DateTimeToISO(0, true), "");
  EXPECT_EQ(DateTimeToISO(0, false), "1899-12-30T00:00:00");
  EXPECT_EQ(DateToISO(0, true), "");
  EXPECT_EQ(TimeToISO(0, true), "");
  // Every field zero-padded to its width, at both ends of the range.
  EXPECT_EQ(DateTimeToISO(EncodeDateTime(1, 2, 3, 4, 5, 6)), "0001-02-03T04:05:06");
  EXPECT_EQ(DateTimeToISO(EncodeDateTime(987, 10, 11, 0, 0, 0)), "0987-10-11T00:00:00");
  EXPECT_EQ(DateTimeToISO(EncodeDateTime(9999, 12, 31, 23, 59, 59)), "9999-12-31T23:59:59");
  EXPECT_EQ(ISOToDateTime("2024-02-29T23:59:58", -1), EncodeDateTime(2024, 2, 29, 23, 59, 58));
  EXPECT_EQ(ISOToDate("2021-02-28", -1), EncodeDate(2021, 2, 28));
  EXPECT_EQ(ISOToTime("23:59:58", -1), EncodeTime(23, 59, 58));
  // The readers accept one exact form. A day that is not in the calendar, a missing leading zero
  // or a trailing space gives the default instead of a near match.
  for (const char* bad : {"2021-02-30", "2021-2-28", "2021-02-28 ", "x", ""})
    EXPECT_EQ(ISOToDate(bad, -1), -1) << bad;
  for (const char* bad : {"2021-02-28T24:00:00", "2021-02-28 10:00:00", "2021-02-28T10:00"})
    EXPECT_EQ(ISOToDateTime(bad, -1), -1) << bad;
  for (const char* bad : {"24:00:00", "12:60:00", "1:00:00"}) EXPECT_EQ(ISOToTime(bad, -1), -1);
}

TEST(TimeTextTest, ConversionsAndWeeks) {
  EXPECT_DOUBLE_EQ(SecondsToDateTime(43200), 0.5);
  EXPECT_DOUBLE_EQ(DateTimeToSeconds(0.25), 21600);
  EXPECT_EQ(TruncateToHour(EncodeDateTime(2024, 5, 1, 13, 45, 12, 5)), EncodeDateTime(2024, 5, 1, 13, 0, 0));
  // An ISO week belongs to the year that holds its Thursday. Friday 1 January 2021 is therefore
  // still in week 53 of 2020, and Monday 30 December 2024 is already in week 1 of 2025.
  EXPECT_EQ(GetISOWeekNumber(EncodeDate(2021, 1, 1)), 53);
  EXPECT_EQ(GetISOWeekNumber(EncodeDate(2024, 12, 30)), 1);
  EXPECT_EQ(GetISOWeekNumber(EncodeDate(2024, 1, 15)), 3);
}

TEST(TimeTextTest, DatesEncodedAndDecodedInStaticInitialisersAreRight) {
  // These compare values computed before main began, so they fail if the conversions rely on a
  // static object that was not yet built at that time.
  EXPECT_EQ(kEncodedAtStart, 36526);
  EXPECT_EQ(kDecodedAtStart.toStdString(), "2000-01-01T12:00:00");
}

TEST(TimeTextTest, DateTimeTypeBeforeTheEpoch) {
  // Before day zero the whole part counts days back, but the fraction still runs forward from
  // midnight. So -1.25 is 29 December at 06:00, not 28 December at 18:00.
  const TDateTime value = -1.25;
  const TDateTimeParts parts = DecodeDateTime(value);
  EXPECT_EQ(parts.Year, 1899);
  EXPECT_EQ(parts.Month, 12);
  EXPECT_EQ(parts.Day, 29);
  EXPECT_EQ(parts.Hour, 6);
  EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0), value);
  // Both round trips must split off the fraction in the same way; plain multiplication of a
  // negative value would land on another time of day.
  EXPECT_EQ(QDateTimeToDateTime(DateTimeToQDateTime(value)), value);
  EXPECT_EQ(MSecsToDateTime(DateTimeToMSecs(value)), value);
  TDateTime unused = 0;
  EXPECT_FALSE(TryEncodeDate(2023, 2, 29, unused));
  EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, unused));
}

// Values far out of range were undefined behaviour (garbage, or an abort under the sanitizer): now
// a range error, while the first and last day of the range still decode.
TEST(TimeTextTest, OutOfRangeValuesRaiseRangeErrors) {
  EXPECT_THROW(TextToTimeValue(true, "1e300", 0), ERangeError);
  EXPECT_THROW(TextToTimeValue(false, "-1e300", 0), ERangeError);
  EXPECT_THROW(TimeValueToText(true, 1e300), ERangeError);
  EXPECT_THROW(TimeValueToText(true, std::nan("")), ERangeError);
  EXPECT_THROW(FormatDuration("hh:nn:ss", false, ParseDuration("99999999999999999999")), ERangeError);
  EXPECT_THROW(FormatDateTimeWithOffset("hh:nn+99999999999999999999", 45000), ERangeError);
  // 2958466 is the day after 31 December 9999 and -693594 the day before 1 January of year 1, so
  // the limits themselves are tested along with huge values, NaN and infinity.
  for (const double value : {1e20, -1e20, 2958466.0, -693594.0, std::nan(""), HUGE_VAL})
    EXPECT_THROW(DecodeDateTime(value), ERangeError) << value;

  // The fraction runs forward here too: day -693593 is 1 January of year 1, and .5 makes it noon
  // of that day.
  const TDateTimeParts first = DecodeDateTime(-693593.5);
  EXPECT_EQ(QDate(first.Year, first.Month, first.Day), QDate(1, 1, 1));
  EXPECT_EQ(first.Hour, 12);
  const TDateTimeParts last = DecodeDateTime(2958465.75);
  EXPECT_EQ(QDate(last.Year, last.Month, last.Day), QDate(9999, 12, 31));
  EXPECT_EQ(last.Hour, 18);
  // -9e11 seconds times 10000000 is -9e18, which still fits a 64-bit integer, so large values
  // inside the range must not raise.
  EXPECT_EQ(TimeValueToText(true, -9e11), "-9000000000000000000");
}

TEST(TimeTextTest, SignedTimeOfDay) {
  TLocaleScope locale(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(TimeToStrSigned(EncodeTime(1, 2, 3)), "01:02:03");
  EXPECT_EQ(TimeToStrSigned(-EncodeTime(1, 2, 3)), "-01:02:03");
  EXPECT_DOUBLE_EQ(StrToTimeSigned("-01:02:03", 0), -EncodeTime(1, 2, 3));
  EXPECT_DOUBLE_EQ(StrToTimeSigned("10:15", 0), EncodeTime(10, 15, 0));
  // The sign is taken off first and applied to whatever follows, the default included: unreadable
  // text after a minus turns 0.5 into -0.5.
  EXPECT_DOUBLE_EQ(StrToTimeSigned("-x", 0.5), -0.5);
  EXPECT_DOUBLE_EQ(StrToTimeSigned("x", 0.5), 0.5);
}

TEST(TimeTextTest, FixedTimesAreInvariantAndReadTheLocaleFormToo) {
  TLocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(FixTimeToText(EncodeTime(13, 2, 3)), "13:02:03");
  EXPECT_EQ(FixTimeToText(-EncodeTime(0, 5, 0)), "-00:05:00");
  EXPECT_DOUBLE_EQ(TextToFixTime("-00:05:00", 0), -EncodeTime(0, 5, 0));
  // The invariant form is what gets written, but text in the form of the current locale is
  // understood as well, here with a PM marker.
  EXPECT_DOUBLE_EQ(TextToFixTime("1:02:03 PM", 0), EncodeTime(13, 2, 3));
  EXPECT_DOUBLE_EQ(TextToFixTime(" ", 0.25), 0.25);
}

TEST(TimeTextTest, HourGrid) {
  THourGrid all;
  for (auto& day : all) day.fill(true);
  // A grid with every hour on is stored as empty text, so empty text has to be read back with true
  // as the default, as done below.
  EXPECT_EQ(HourGridToText(all, true), "");
  all[1][2] = false;
  const QString text = HourGridToText(all, true);
  ASSERT_EQ(text.size(), 168);
  // The text has one character per hour, day after day: 7 * 24 = 168. Day 1, hour 2 is therefore
  // at 1 * 24 + 2 = 26.
  EXPECT_EQ(text.indexOf(u'0'), 26);
  EXPECT_EQ(TextToHourGrid(text, false), all);
  const THourGrid empty = TextToHourGrid("", true);
  EXPECT_EQ(HourGridToText(empty, true), "");
  // Text shorter than the grid is accepted. A character other than 1 turns its hour off, and with
  // a false default the hours past the end are off too.
  const THourGrid partial = TextToHourGrid("1x1", false);
  EXPECT_TRUE(partial[0][0]);
  EXPECT_FALSE(partial[0][1]);
  EXPECT_TRUE(partial[0][2]);
  EXPECT_FALSE(partial[6][23]);
}

TEST(TimeTextTest, ParseDuration) {
  struct {
    // Text that does not fit gives 0 rather than an error: a comma, a sign, a fourth field or a
    // point with no digit before it. Digits after the third decimal have no effect, so 1.1234 is
    // 1.123.
    const char* Text;
    double Seconds;
  } const cases[] = {{"12", 12}, {"12.5", 12.5}, {"1:30", 90},      {"1:02:03", 3723},
                     {".5", 0},  {"0.05", 0.05}, {"1.1234", 1.123}, {"1:2:3.4", 3723.4},
                     {"1,5", 0}, {"-1", 0},      {"", 0},           {"1:2:3:4", 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ParseDuration(c.Text), c.Seconds) << c.Text;
}

// The worked examples of the duration formatter.
TEST(TimeTextTest, FormatDuration) {
  struct {
    // u gives tenths and v hundredths of a second, cut and not rounded: 205.546 shows .54 with v.
    const char* Pattern;
    // Strip removes leading zeros but leaves one digit before the first separator, so 00:03:25
    // becomes 0:03:25. A ! lets it go on through separators up to that mark: with hh:n!n:ss, 205
    // seconds is 00:0 before the mark and 3:25 after it, so 3:25 is left. A digit other than zero
    // stops it earlier, as 3725 seconds shows with 1:02:05.
    bool Strip;
    // The sign is dropped, and so are whole days: 86400 + 3725 shows as 01:02:05. Hours are not
    // carried into minutes either, so nn:ss shows 3600 seconds as 00:00.
    double Seconds;
    const char* Expected;
  } const cases[] = {{"hh:nn:ss", true, 205, "0:03:25"},
                     {"hh:n!n:ss", true, 205, "3:25"},
                     {"hh:n!n:ss", true, 5, "0:05"},
                     {"hh:n!n:ss", true, 3725, "1:02:05"},
                     {"hh:n!n:ss.zzz", true, 205.54, "3:25.540"},
                     {"nn:ss.u", false, 205.54, "03:25.5"},
                     {"nn:ss.v", false, 205.546, "03:25.54"},
                     {"nn:ss", false, 3600, "00:00"},
                     {"nn:ss", true, 3600, "0:00"},
                     {"hh:nn:ss", false, -205, "00:03:25"},
                     {"hh:nn:ss", false, 86400 + 3725, "01:02:05"},
                     {"'0000':nn:ss", true, 5, "0:00:05"},
                     {"'00:0.0'n!n:ss", true, 5, "0:05"}};
  for (const auto& c : cases)
    EXPECT_EQ(FormatDuration(c.Pattern, c.Strip, c.Seconds), c.Expected) << c.Pattern << " " << c.Seconds;
}

TEST(TimeTextTest, FormatDateTimeCodes) {
  // Monday, 15 January 2024, 14:05:09.123
  const TDateTime value = EncodeDateTime(2024, 1, 15, 14, 5, 9, 123);
  struct {
    // The letter m is the month in d.m.yy but minutes after an hour code, as in hh:mm. An am/pm
    // marker switches the hour before it to twelve-hour form. A quote left open runs to the end of
    // the pattern, and u is replaced even inside quotes, so 'u' gives 1.
    const char* Pattern;
    const char* Expected;
  } const cases[] = {{"yyyy-mm-dd hh:nn:ss.zzz", "2024-01-15 14:05:09.123"},
                     {"YYYY-MM-DD HH:NN:SS", "2024-01-15 14:05:09"},
                     {"d.m.yy", "15.1.24"},
                     {"y", "24"},
                     {"hh:mm", "14:05"},
                     {"h mm", "14 05"},
                     {"h:mm am/pm", "2:05 pm"},
                     {"h:mm AM/PM", "2:05 PM"},
                     {"h:mm a/p", "2:05 p"},
                     {"hh", "14"},
                     {"z zz zzz", "123 123 123"},
                     {"e f ff fff", "1 15 15 015"},
                     {"w ww", "3 03"},
                     {"i ii iii iiii", "2024 24 2024 2024"},
                     {"'yyyy' \"dd\"", "yyyy dd"},
                     {"hh 'open", "14 open"},
                     {"u v", "1 12"},
                     {"'u'", "1"},
                     {"x-q", "x-q"}};
  for (const auto& c : cases) EXPECT_EQ(FormatDateTimeEx(c.Pattern, value), c.Expected) << c.Pattern;
  // ISO week-numbering year differs from the calendar year around New Year.
  EXPECT_EQ(FormatDateTimeEx("iiii-ww e", EncodeDate(2021, 1, 1)), "2020-53 5");
  // In twelve-hour form the hour after midnight is 12, not 0.
  EXPECT_EQ(FormatDateTimeEx("h:nn a/p", EncodeTime(0, 30, 0)), "12:30 a");
  // Rounded to the millisecond before the fields are taken.
  EXPECT_EQ(FormatDateTimeEx("ss.zzz", EncodeTime(0, 0, 59, 999) + 0.6 * kOneMillisecond), "00.000");
}

TEST(TimeTextTest, FormatDateTimeLocaleCodes) {
  const TDateTime value = EncodeDateTime(2024, 1, 15, 14, 5, 9);
  {
    TLocaleScope locale(QLocale(QLocale::German, QLocale::Germany));
    // The slash stands for the date separator of the locale: a point in German here, a real slash
    // under the English locale below.
    EXPECT_EQ(FormatDateTimeEx("dd/mm/yyyy hh:nn", value), "15.01.2024 14:05");
    EXPECT_EQ(FormatDateTimeEx("ddd dddd mmm mmmm", value), "Mo. Montag Jan. Januar");
    EXPECT_EQ(FormatDateTimeEx("tt", value), "14:05:09");
    EXPECT_EQ(FormatDateTimeEx("c", value), "15.01.24 14:05:09");
    // The code c leaves out the time when the value is exactly midnight; the line above, with a
    // time of day, shows both parts.
    EXPECT_EQ(FormatDateTimeEx("c", EncodeDate(2024, 1, 15)), "15.01.24");
  }
  {
    TLocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(FormatDateTimeEx("mm/dd/yyyy", value), "01/15/2024");
    EXPECT_EQ(FormatDateTimeEx("dddd mmmm", value), "Monday January");
    EXPECT_EQ(FormatDateTimeEx("h ampm", value), "2 PM");
  }
}

TEST(TimeTextTest, TheLocaleTimePatternShowsWhatTheLocaleCodesShow) {
  const TDateTime value = EncodeDateTime(2024, 1, 15, 14, 5, 9);
  struct TCase {
    QLocale Locale;
    QString Long;
  };
  const TCase cases[] = {{QLocale(QLocale::German, QLocale::Germany), "hh:nn:ss"},
                         {QLocale(QLocale::English, QLocale::UnitedStates), "h:nn:ss ampm"},
                         {QLocale(QLocale::Finnish, QLocale::Finland), "h.nn.ss"}};
  for (const TCase& test : cases) {
    TLocaleScope locale(test.Locale);
    SCOPED_TRACE(test.Locale.name().toStdString());
    EXPECT_EQ(LocaleTimePattern(true), test.Long);
    // Writing the value with the returned pattern must give the same text as the locale code,
    // whatever separators or markers the locale uses.
    EXPECT_EQ(FormatDateTimeEx(LocaleTimePattern(true), value), FormatDateTimeEx("tt", value));
    EXPECT_EQ(FormatDateTimeEx(LocaleTimePattern(false), value), FormatDateTimeEx("t", value));
  }
}

TEST(TimeTextTest, FormatDateTimeWithOffset) {
  const TDateTime value = EncodeDateTime(2024, 1, 15, 10, 15, 0);
  // A signed number at the end of the pattern is an offset in seconds, added before formatting and
  // not printed: 10:15 plus 3600 seconds is 11:15.
  EXPECT_EQ(FormatDateTimeWithOffset("hh:nn+3600", value), "11:15");
  EXPECT_EQ(FormatDateTimeWithOffset("hh:nn-900", value), "10:00");
  EXPECT_EQ(FormatDateTimeWithOffset("hh:nn", value), "10:15");
  // No tenths step here: "u" stays text.
  EXPECT_EQ(FormatDateTimeWithOffset("'u'hh", value), "u10");
}

TEST(TimeTextTest, FormatDateTimePlainHasNeitherTenthsNorOffset) {
  const TDateTime value = EncodeDateTime(2024, 1, 15, 10, 15, 0, 678);
  // The same patterns mean less here: u and v are copied as plain letters, and a trailing +3600 is
  // printed instead of moving the time.
  struct {
    const char* Pattern;
    const char* Expected;
  } const cases[] = {{"yyyy-mm-dd hh:nn:ss.zzz", "2024-01-15 10:15:00.678"},
                     {"iiii-ww e fff", "2024-03 1 015"},
                     {"u v 'u'", "u v u"},
                     {"hh:nn+3600", "10:15+3600"},
                     {"hh:nn-900", "10:15-900"}};
  for (const auto& c : cases) EXPECT_EQ(FormatDateTimePlain(c.Pattern, value), c.Expected) << c.Pattern;
}

TEST(TimeTextTest, DaylightSavingChangesFollowTheZoneRules) {
  TTimeZoneScope zone("Europe/Berlin");
  // Spring: 02:00-03:00 on 31 March 2024 does not exist; autumn: 02:00-03:00 on 27 October twice.
  EXPECT_EQ(ClassifyLocalTime(EncodeDateTime(2024, 3, 31, 2, 30, 0)), ltkNonexistent);
  EXPECT_EQ(ClassifyLocalTime(EncodeDateTime(2024, 10, 27, 2, 30, 0)), ltkAmbiguous);
  EXPECT_EQ(ClassifyLocalTime(EncodeDateTime(2024, 7, 1, 2, 30, 0)), ltkRegular);
  // 2024-10-27 00:30 UTC is the first 02:30 (summer time).
  EXPECT_EQ(LocalDateTimeToUnixMSecs(EncodeDateTime(2024, 10, 27, 2, 30, 0)), 1729989000000);
  // The skipped 02:30 lands at 03:30 summer time (01:30 UTC).
  EXPECT_EQ(LocalDateTimeToUnixMSecs(EncodeDateTime(2024, 3, 31, 2, 30, 0)), 1711848600000);
  // A skipped time does not survive the round trip: 02:30 went in and 03:30 comes back.
  EXPECT_EQ(UnixMSecsToLocalDateTime(1711848600000), EncodeDateTime(2024, 3, 31, 3, 30, 0));
  // This moment is 3600 seconds and 123 ms after the first 02:30, and the wall clock shows 02:30
  // again. Reading such a time back as local time gives the earlier moment.
  EXPECT_EQ(UnixMSecsToLocalDateTime(1729992600123), EncodeDateTime(2024, 10, 27, 2, 30, 0, 123));
  EXPECT_EQ(LocalUTCOffsetSeconds(1729989000000), 7200);
  EXPECT_EQ(LocalUTCOffsetSeconds(1729992600000), 3600);
  // Qt moves a skipped local time forward as well.
  EXPECT_EQ(QDateTimeToDateTime(DateTimeToQDateTime(EncodeDateTime(2024, 3, 31, 2, 30, 0))),
            EncodeDateTime(2024, 3, 31, 3, 30, 0));
}

// Without TZ the conversions read the zone rules again at most once a second: a zone set
// without tzset must still be used by the very next conversion.
TEST(TimeTextTest, AZoneSetWithoutTzsetIsUsedByTheNextConversion) {
  const TTimeZoneScope restore("UTC");
  struct TCase {
    const char* Zone;
    int Offset;  // on 2024-01-15 12:00 UTC
    // Only the hour is compared: in Kolkata, 19800 seconds ahead, 12:00 UTC is 17:30.
    int Hour;
  };
  const TCase cases[] = {{"Europe/Berlin", 3600, 13}, {"America/New_York", -18000, 7}, {"Asia/Kolkata", 19800, 17}};
  for (const TCase& c : cases) {
    // Changing the variable alone is the point of the test; a call to tzset here would hide a
    // stale zone.
    setenv("TZ", c.Zone, 1);
    EXPECT_EQ(LocalUTCOffsetSeconds(1705320000000), c.Offset) << c.Zone;
    EXPECT_EQ(DecodeDateTime(UnixMSecsToLocalDateTime(1705320000000)).Hour, c.Hour) << c.Zone;
  }
}

TEST(TimeTextTest, ALocalTimeAxisAddsRealTimeAndShowsTheWallClock) {
  TTimeZoneScope zone("Europe/Berlin");
  TLocalTimeAxis axis;
  // Two hours after 01:00 is 04:00 on the spring night and the second 02:00 on the autumn night.
  const double spring = axis.ToSeconds(EncodeDateTime(2024, 3, 31, 1, 0, 0));
  EXPECT_EQ(axis.ToLocal(spring + 7200), EncodeDateTime(2024, 3, 31, 4, 0, 0));
  const double autumn = axis.ToSeconds(EncodeDateTime(2024, 10, 27, 1, 0, 0));
  EXPECT_EQ(axis.ToLocal(autumn + 3600), EncodeDateTime(2024, 10, 27, 2, 0, 0));
  EXPECT_EQ(axis.ToLocal(autumn + 7200), EncodeDateTime(2024, 10, 27, 2, 0, 0));
  // Half a second before the clock goes back, the time still belongs to the first pass through the
  // hour, so it must not yet jump back to 02:00.
  EXPECT_EQ(axis.ToLocal(autumn + 7199.5), EncodeDateTime(2024, 10, 27, 2, 59, 59, 500));
  // The two midnights are one calendar day apart, but the repeated hour makes that day 25 real
  // hours long.
  EXPECT_EQ(axis.SecondsBetween(EncodeDateTime(2024, 10, 27, 0, 0, 0), EncodeDateTime(2024, 10, 28, 0, 0, 0)),
            25 * 3600);
  // Far apart and back again, the looked-up spans stay right.
  EXPECT_EQ(axis.ToLocal(axis.ToSeconds(EncodeDateTime(2024, 7, 1, 12, 0, 0))), EncodeDateTime(2024, 7, 1, 12, 0, 0));
  EXPECT_EQ(axis.ToLocal(spring - 1), EncodeDateTime(2024, 3, 31, 0, 59, 59));
}

// A timing pass's axis takes up the zone as it is when the axis is made, without anyone else having
// the C library read the rules again.
TEST(TimeTextTest, ANewLocalTimeAxisTakesUpAZoneChangedSinceTheLastOne) {
  TTimeZoneScope scope("Europe/Berlin");
  const struct {
    const char* Zone;
    TDateTime LocalAtEpoch;
  } zones[] = {{"America/New_York", EncodeDateTime(1969, 12, 31, 19, 0, 0)},
               {"Europe/Berlin", EncodeDateTime(1970, 1, 1, 1, 0, 0)},
               {"Asia/Kolkata", EncodeDateTime(1970, 1, 1, 5, 30, 0)}};
  for (const auto& zone : zones) {
    setenv("TZ", zone.Zone, 1);
    // A new axis is made for each zone, since an axis keeps the zone it started with. Its seconds
    // count from the Unix epoch, so 0 is midnight UTC on 1 January 1970, which is 19:00 the
    // evening before in New York.
    EXPECT_EQ(TLocalTimeAxis().ToLocal(0), zone.LocalAtEpoch) << zone.Zone;
  }
}

// The axis reads local times within the span it looked up last by itself: every local time around
// the changes, read in order and back again by one axis, must give what the C library gives.
TEST(TimeTextTest, ALocalTimeAxisReadsLocalTimesLikeTheCLibrary) {
  struct TChangeNight {
    const char* Zone;
    TDateTime Night;
  };
  // The nights cover both directions of change. Lord Howe moves its clocks by half an hour instead
  // of a whole one, and UTC has no change at all.
  const TChangeNight nights[] = {
      {"Europe/Berlin", EncodeDate(2024, 3, 31)},       {"Europe/Berlin", EncodeDate(2024, 10, 27)},
      {"America/New_York", EncodeDate(2024, 11, 3)},    {"Australia/Lord_Howe", EncodeDate(2024, 4, 7)},
      {"Australia/Lord_Howe", EncodeDate(2024, 10, 6)}, {"UTC", EncodeDate(2024, 6, 1)},
  };
  for (const TChangeNight& night : nights) {
    TTimeZoneScope zone(night.Zone);
    TLocalTimeAxis axis;
    std::vector<TDateTime> locals;
    // Every 10 minutes and 250 ms for two days, then backwards over the same times.
    for (int step = -144; step < 144; ++step)
      locals.push_back(night.Night + step * (10 * kOneMinute) + 0.25 * kOneSecond);
    // The start index is taken before the vector grows, so the 288 times are appended once in
    // reverse, giving 576. Going back makes the axis enter each span from its later side too.
    for (int i = static_cast<int>(locals.size()) - 1; i >= 0; --i) locals.push_back(locals[i]);
    for (const TDateTime local : locals) {
      const double expected = static_cast<double>(LocalDateTimeToUnixMSecs(local)) / 1000.0;
      // The comparison is exact, not within a tolerance: the 250 ms part must come out as the same
      // double as the library's milliseconds divided by 1000.
      ASSERT_EQ(axis.ToSeconds(local), expected)
          << night.Zone << " " << FormatDateTimePlain("yyyy-mm-dd hh:nn:ss.zzz", local).toStdString();
      // A new axis looks its first span up around a guess.
      ASSERT_EQ(TLocalTimeAxis().ToSeconds(local), expected)
          << "first of an axis: " << night.Zone << " "
          << FormatDateTimePlain("yyyy-mm-dd hh:nn:ss.zzz", local).toStdString();
    }
  }
  // A span looked up a day after the clocks went back starts less than an hour after the change:
  // the doubled 02:45 is still its first occurrence.
  TTimeZoneScope zone("Europe/Berlin");
  TLocalTimeAxis axis;
  // Called only for its effect: the axis now remembers the span after the change, and the next
  // call has to notice that 02:45 belongs to an earlier one.
  axis.ToSeconds(EncodeDateTime(2024, 10, 28, 2, 45, 0));
  // The first 02:30 of that night is 1729989000, and 15 minutes more give 1729989900. The second
  // 02:45 would be 3600 higher.
  EXPECT_EQ(axis.ToSeconds(EncodeDateTime(2024, 10, 27, 2, 45, 0)), 1729989900.0);
}
