/*
 * Checks the text forms of switches, numbers, versions, passwords, colours, GUIDs and byte
 * mappings, along with the URL and code page encodings and the decibel scales. The fixture
 * switches to a decimal-comma locale for each test, so a conversion that used the C locale would
 * show a comma or stop reading at the point. Where a value has both a writer and a reader, the
 * tests often pass it through both. Readers differ in how they report bad text: some return a
 * default, some return false and some raise EConvertError.
 */
#include "Classes/Base/AnsiText.h"
#include "Classes/Base/ColorText.h"
#include "Classes/Base/EConvertError.h"
#include "Classes/Base/Encodings.h"
#include "Classes/Base/GUIDText.h"
#include "Classes/Base/Levels.h"
#include "Classes/Base/ProgramVersion.h"
#include "Classes/Base/ValueText.h"

#include "support/TestLocale.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Stored forms must not follow the user's locale: every test here runs under a German locale
// (decimal comma), also when the executable is started without one.
class ValueTextTest : public ::testing::Test {
protected:
  // A fatal failure in SetUp keeps the test body from running, so without that locale the tests
  // fail instead of passing without having tested anything.
  void SetUp() override { ASSERT_TRUE(TDecimalCommaLocaleScope::Active()) << "de_DE.UTF-8 is not installed"; }

private:
  TDecimalCommaLocaleScope fLocale;
};

TEST_F(ValueTextTest, Switches) {
  EXPECT_EQ(OnOffToStr(true), "on");
  EXPECT_EQ(BoolToTrueFalse(false), "false");
  // Matching is exact and case matters, so On and TRUE give the default. The words false and 0 are
  // not recognised either: with a default of true they give true, while off gives false.
  struct {
    const char* Text;
    bool Default;
    bool Expected;
  } const cases[] = {{"on", false, true},  {"1", false, true},    {"true", false, true},
                     {"off", true, false}, {"false", true, true}, {"0", true, true},
                     {"On", false, false}, {"", true, true},      {"TRUE", false, false}};
  for (const auto& c : cases) EXPECT_EQ(StrToOnOffDef(c.Text, c.Default), c.Expected) << c.Text;
}

TEST_F(ValueTextTest, Integers) {
  EXPECT_EQ(StrToIntOrDefault("42", -1), 42);
  EXPECT_EQ(StrToIntOrDefault(" -17 ", 0), -17);
  EXPECT_EQ(StrToIntOrDefault("$FF", 0), 255);
  EXPECT_EQ(StrToIntOrDefault("0x10", 0), 16);
  EXPECT_EQ(StrToIntOrDefault("12a", -1), -1);
  // The number is valid text but above the 32-bit limit of 2147483647, so it gives the default
  // instead of wrapping round.
  EXPECT_EQ(StrToIntOrDefault("3000000000", -1), -1);
  EXPECT_EQ(StrToIntOrDefault("", 5), 5);
  EXPECT_EQ(StrToInt64OrZero("9223372036854775807"), INT64_MAX);
  EXPECT_EQ(StrToInt64OrZero("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(StrToInt64OrZero("9223372036854775808"), 0);
  EXPECT_EQ(StrToInt64OrZero("--1"), 0);
  EXPECT_EQ(IntToStrZeroPad(3, 7), "007");
  EXPECT_EQ(IntToStrZeroPad(3, 1234), "1234");
  // The width includes the sign: four places for -7 are the minus, two zeros and the digit.
  EXPECT_EQ(IntToStrZeroPad(4, -7), "-007");
  // The first argument is the value that stands for nothing; only a number equal to it becomes
  // empty text.
  EXPECT_EQ(Int64ToStrOrEmpty(-1, -1), "");
  EXPECT_EQ(Int64ToStrOrEmpty(-1, 12), "12");
  EXPECT_EQ(Int64ToHex16(255), "00000000000000FF");
  EXPECT_EQ(Int64ToHex16(-1), "FFFFFFFFFFFFFFFF");
}

TEST_F(ValueTextTest, FloatsIgnoreTheLocale) {
  EXPECT_DOUBLE_EQ(StrToFloatInvariant("1.5"), 1.5);
  EXPECT_DOUBLE_EQ(StrToFloatInvariant("1,5"), 1.5);
  EXPECT_DOUBLE_EQ(StrToFloatInvariant(" -0.25 "), -0.25);
  EXPECT_DOUBLE_EQ(StrToFloatInvariant("1e3"), 1000);
  EXPECT_THROW(StrToFloatInvariant("1.5.0"), EConvertError);
  // A comma or a point may be the decimal mark, but not both in one number, so no thousands
  // separators are accepted.
  EXPECT_THROW(StrToFloatInvariant("1,5.0"), EConvertError);
  EXPECT_THROW(StrToFloatInvariant(""), EConvertError);
  EXPECT_THROW(StrToFloatInvariant("nan"), EConvertError);
  EXPECT_THAT(
      [] { StrToFloatInvariant("abc"); },
      testing::ThrowsMessage<EConvertError>(testing::StrEq("'abc' is not a valid floating point value")));
  EXPECT_DOUBLE_EQ(StrToFloatDefInvariant("x", 2.5), 2.5);
  EXPECT_EQ(FloatToStrInvariant(3, 2.5), "2.500");
  EXPECT_EQ(FloatToStrInvariant(0, 2.4), "2");
  EXPECT_EQ(FloatToStrInvariant(2, 1234567.891), "1234567.89");
  // A negative number that rounds to zero must lose its sign, or the text would be -0.000.
  EXPECT_EQ(FloatToStrInvariant(3, -0.0001), "0.000");
  EXPECT_EQ(FloatToStrInvariant(1, -0.26), "-0.3");
}

TEST_F(ValueTextTest, ProgramVersion) {
  const TProgramVersion version{7, 1, 2, 1234};
  EXPECT_EQ(FormatProgramVersion(version, true, true), "7.1.2 Build 1234");
  EXPECT_EQ(FormatProgramVersion(version, true, false), "7.1.2");
  EXPECT_EQ(FormatProgramVersion(version, false, true), "7.1");
  // This overload takes no version, so the test has no fixed numbers to expect and counts the
  // points of the short form instead.
  EXPECT_EQ(FormatProgramVersion(false, false).count(u'.'), 1);
  EXPECT_EQ(TranslateText(""), "");
  EXPECT_EQ(TranslateText("Error"), "Error");
}

TEST_F(ValueTextTest, URLEncodings) {
  EXPECT_EQ(URLEncodeBytes("a b#%&*+/<>[]z"), "a%20b%23%25%26%2A%2B%2F%3C%3E%5B%5Dz");
  // Bytes 0x7F and 0x80 pass unchanged, while 0x81 and the control byte 0x1F are escaped.
  EXPECT_EQ(URLEncodeBytes(QByteArray("\x7F\x80\x81\x1F!", 5)), QString::fromLatin1("\x7F\x80%81%1F!"));
  EXPECT_EQ(URLEncodeText(QStringLiteral("ü?")), "%C3%BC?");
  // This form writes a space as a plus sign, unlike the two functions above, which would write %20
  // or leave other marks alone.
  EXPECT_EQ(URLEncodeUTF8(QStringLiteral("a b&ü")), "a+b%26%C3%BC");
  EXPECT_EQ(URLEncodeUTF8("!'()*-._~/"), "!'()*-._~%2F");
  EXPECT_EQ(BytesToHexText(QByteArray("\x01\xAB\xff", 3)), "01 AB FF");
  EXPECT_EQ(BytesToHexText({}), "");
}

TEST_F(ValueTextTest, Passwords) {
  EXPECT_EQ(EncodePassword(""), "base64:");
  EXPECT_EQ(DecodePassword("base64:"), "");
  EXPECT_EQ(DecodePassword("plain secret"), "plain secret");
  // The prefix is matched with its case, so this counts as a plain password and comes back
  // unchanged.
  EXPECT_EQ(DecodePassword("Base64:c2VjcmV0"), "Base64:c2VjcmV0");
  EXPECT_EQ(EncodePassword("secret"), "base64:c2VjcmV0");
  EXPECT_EQ(DecodePassword(EncodePassword(QStringLiteral("Grüße"))), QStringLiteral("Grüße"));
  // Written by an older version in the Windows code page.
  EXPECT_EQ(DecodePassword("base64:R3L832U="), QStringLiteral("Grüße"));
  // Long passwords break lines after 76 characters; the decoder skips the line breaks.
  const QString longPassword(60, u'x');
  const QString stored = EncodePassword(longPassword);
  // Sixty bytes make 80 Base64 characters, enough for one break. It comes after the 7 characters
  // of the prefix and the first 76 of the code.
  EXPECT_EQ(stored.indexOf("\r\n"), 7 + 76);
  EXPECT_EQ(DecodePassword(stored), longPassword);
  EXPECT_EQ(DecodePassword("base64:c2Vj\ncm*V0"), "secret");
}

TEST_F(ValueTextTest, AnsiTextFallsBackToWindows1252) {
  EXPECT_EQ(AnsiToText("Caf\xC3\xA9"), QStringLiteral("Café"));
  // The byte E9 followed by a space is not valid UTF-8, so the whole text is read as Windows-1252,
  // where 80 is the euro sign.
  EXPECT_EQ(AnsiToText("Caf\xE9 \x80\x9F"), QStringLiteral("Café €Ÿ"));
  EXPECT_EQ(TextToAnsi(QStringLiteral("€")), QByteArray("\xE2\x82\xAC"));
  // Windows-1252 itself, a character it lacks (one "?" also outside the BMP) and back.
  EXPECT_EQ(TextToWindows1252(QStringLiteral("Café €Ÿ – Ж \U0001F3B5")), QByteArray("Caf\xE9 \x80\x9F \x96 ? ?"));
  EXPECT_EQ(Windows1252ToText(TextToWindows1252(QStringLiteral("Café €Ÿ"))), QStringLiteral("Café €Ÿ"));
}

TEST_F(ValueTextTest, Colours) {
  EXPECT_EQ(ColorToHTML(clRed), "#FF0000");
  EXPECT_EQ(ColorToHTML(RGBToColor(0x12, 0xAB, 0xEF)), "#12ABEF");
  EXPECT_EQ(ColorToHTML(clNone), "");
  EXPECT_EQ(StrToColorDef("#00FF00", clBlack), clLime);
  EXPECT_EQ(StrToColorDef("#00ff00", clBlack), clLime);
  EXPECT_EQ(StrToColorDef("#GG0000", clBlue), clBlue);
  EXPECT_EQ(StrToColorDef("#FFF", clBlue), clBlue);
  EXPECT_EQ(StrToColorDef("", clBlue), clBlue);
  // A plain decimal number is the colour value itself, which keeps red in its lowest byte, so 255
  // is red and not blue.
  EXPECT_EQ(StrToColorDef("255", clBlue), clRed);
  EXPECT_EQ(StrToColorDef("red", clBlue), clBlue);
  TColor color = 0;
  EXPECT_FALSE(TryHTMLColorToColor("FF0000", color));
  EXPECT_THROW(TryHTMLColorToColor("#-10000", color), EConvertError);
}

TEST_F(ValueTextTest, GUIDs) {
  const QString a = CreateGUIDString();
  // 32 hexadecimal digits, 4 hyphens and 2 braces make 38 characters.
  EXPECT_EQ(a.size(), 38);
  EXPECT_EQ(a, a.toUpper());
  EXPECT_NE(a, CreateGUIDString());
  TGUID parsed;
  ASSERT_TRUE(TryStringToGUID(a, parsed));
  EXPECT_EQ(parsed.ToString(), a);
  EXPECT_TRUE(SameGUID(a, a.toLower()));
  EXPECT_FALSE(SameGUID(a, CreateGUIDString()));
  EXPECT_FALSE(TryStringToGUID("{1234}", parsed));
}

TEST_F(ValueTextTest, LevelsAndFaderScale) {
  EXPECT_FLOAT_EQ(DecibelToLinear(0), 1.0f);
  EXPECT_NEAR(DecibelToLinear(-6), 0.501187f, 1e-5);
  // -999 stands for silence in both directions, since zero has no finite decibel value.
  EXPECT_EQ(DecibelToLinear(-999), 0.0f);
  EXPECT_EQ(LinearToDecibel(0), -999.0f);
  EXPECT_NEAR(LinearToDecibel(0.5f), -6.0206f, 1e-3);
  // The scale is made of straight pieces: with reference 0, position 0.4 lies half way between 0.3
  // at -30 and 0.5 at -20, so it is -25. A reference of 10 raises position 1 to 10 dB, but one of
  // -5 leaves it at 0. Each row is checked both ways.
  struct {
    double Reference;
    double Position;
    double Decibel;
  } const cases[] = {{0, 0.5, -20},  {0, 1, 0},      {0, 0, -200},   {0, 0.3, -30},
                     {0, 0.15, -40}, {0, 0.03, -60}, {0, 0.4, -25},  {0, 1.5, 20},
                     {10, 1, 10},    {-5, 1, 0},     {10, 0.4, -20}, {0, 0.015, -130}};
  for (const auto& c : cases) {
    EXPECT_NEAR(FaderPositionToDecibel(c.Reference, c.Position), c.Decibel, 1e-9)
        << c.Reference << " " << c.Position;
    EXPECT_NEAR(DecibelToFaderPosition(c.Reference, c.Decibel), c.Position, 1e-9)
        << c.Reference << " " << c.Decibel;
  }
  EXPECT_EQ(DecibelToFaderPosition(0, -300), 0);
}

TEST_F(ValueTextTest, ByteMappingsAndInvalidCharacters) {
  const TByteMapping identity = ParseByteMapping("");
  for (int i = 0; i < 256; ++i) ASSERT_EQ(identity[i], i);
  // A single number sets entry 0 and leaves the other 255 at zero, whereas the list below starts
  // at entry 1.
  const TByteMapping single = ParseByteMapping("7");
  EXPECT_EQ(single[0], 7);
  EXPECT_EQ(std::count(single.begin(), single.end(), 0), 255);
  const TByteMapping list = ParseByteMapping("3, 300, x");
  EXPECT_EQ(list[0], 0);
  EXPECT_EQ(list[1], 3);
  // 300 is limited to 255, the largest byte; text that is no number gives 0 in the next entry.
  EXPECT_EQ(list[2], 255);
  EXPECT_EQ(list[3], 0);
  EXPECT_EQ(ParseByteMapping("1,-5")[2], 0);
  EXPECT_EQ(ReplaceInvalidChars(QStringLiteral("a\tbü~\x7f")), QStringLiteral("a_b_~\x7f"));
}
