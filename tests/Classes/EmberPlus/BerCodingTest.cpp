#include "Classes/EmberPlus/BerCoding.h"
#include "Classes/EmberPlus/EEmberPlusError.h"

#include <cmath>

#include <gtest/gtest.h>

// Encodings worked out from X.690 by hand; each is read back as well.
TEST(BerCoding, EncodesAndDecodesIntegers) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "020100"},   {127, "02017F"},   {128, "02020080"}, {-1, "0201FF"}, {-128, "020180"},
      {-129, "0202FF7F"}, {1099511627776, "0206010000000000"}, {INT64_MIN, "02088000000000000000"}};
  for (const auto& [value, hex] : cases) {
    EXPECT_EQ(BerEncodeInteger(value).toHex().toUpper(), hex) << value;
    const QByteArray bytes = QByteArray::fromHex(hex);
    QByteArrayView view(bytes);
    EXPECT_EQ(BerDecodeInteger(BerReadElement(view).Contents), value) << hex;
  }
}

TEST(BerCoding, EncodesAndDecodesReals) {
  const std::pair<double, const char*> cases[] = {{0.0, "0900"},          {1.0, "0903800001"}, {0.5, "090380FF01"},
                                                  {-2.5, "0903C0FF05"},   {3.0, "0903800003"}, {1024.0, "090380" "0A01"},
                                                  {-0.0, "090143"}};
  for (const auto& [value, hex] : cases) {
    EXPECT_EQ(BerEncodeReal(value).toHex().toUpper(), hex) << value;
    const QByteArray bytes = QByteArray::fromHex(hex);
    EXPECT_EQ(BerDecodeReal(QByteArrayView(bytes).sliced(2)), value) << hex;
  }
  // Forms other encoders choose: base 16 with a scale, a two-byte exponent, specials, decimal text;
  // exponents beyond a double's range.
  const std::pair<const char*, double> readOnly[] = {
      {"A40101", 2.0 * 16.0}, {"81000003", 3.0}, {"40", INFINITY}, {"41", -INFINITY}, {"03312C35", 1.5},
      {"A3044000000001", INFINITY}, {"E3044000000001", -INFINITY}, {"A304C000000001", 0.0}};
  for (const auto& [hex, value] : readOnly) EXPECT_EQ(BerDecodeReal(QByteArray::fromHex(hex)), value) << hex;
  EXPECT_TRUE(std::isnan(BerDecodeReal(QByteArray::fromHex("42"))));
}

TEST(BerCoding, EncodesAndDecodesPaths) {
  EXPECT_EQ(BerEncodeRelativeOID({1, 2}).toHex().toUpper(), "0D020102");
  EXPECT_EQ(BerEncodeRelativeOID({200, 0}).toHex().toUpper(), "0D03814800");
  EXPECT_EQ(BerDecodeRelativeOID(QByteArray::fromHex("814800")), (std::vector<std::int32_t>{200, 0}));
}

// Every way a peer can get it wrong is an error, never a read beyond the data or a deep recursion.
TEST(BerCoding, RefusesMalformedInput) {
  QByteArray nested;
  for (int i = 0; i < kMaxBerDepth + 2; ++i) nested += QByteArray::fromHex("3080");
  const QByteArray cases[] = {QByteArray::fromHex("02"),           QByteArray::fromHex("020501"),
                              QByteArray::fromHex("3080020101"),   QByteArray::fromHex("0285FFFFFFFFFF"),
                              QByteArray::fromHex("0280"),         QByteArray::fromHex("1FFFFFFFFF01"),
                              nested};
  for (const QByteArray& bytes : cases) {
    QByteArrayView view(bytes);
    EXPECT_THROW(BerReadElement(view), EEmberPlusError) << bytes.toHex().toStdString();
  }
  const QByteArray values[] = {QByteArray::fromHex("0102"), QByteArray::fromHex("020900000000000000000000")};
  EXPECT_THROW(BerDecodeBoolean(values[0]), EEmberPlusError);
  EXPECT_THROW(BerDecodeInteger(QByteArrayView(values[1]).sliced(2)), EEmberPlusError);
  EXPECT_THROW(BerDecodeRelativeOID(QByteArray::fromHex("81")), EEmberPlusError);
  EXPECT_THROW(BerDecodeRelativeOID(QByteArray(kMaxBerOIDLength + 1, '\x01')), EEmberPlusError);
  EXPECT_THROW(BerDecodeRelativeOID(QByteArray::fromHex("9080808000")), EEmberPlusError);
}
