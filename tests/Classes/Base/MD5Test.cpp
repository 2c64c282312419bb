/*
 * Checks the MD5 helpers against known digests, in the upper-case form of DigestToHexText and the
 * lower-case form of MD5HexOfText. Byte strings, text, a memory buffer and a stream are all
 * hashed, and the ways in are compared with each other where no fixed digest is given.
 */
#include "Classes/Base/MD5.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

struct TMD5Case {
  QByteArray Input;
  const char* Hex;
};

}  // namespace

TEST(MD5Test, RFC1321VectorsAndPaddingBoundaries) {
  // The runs of 'a' sit where MD5's padding changes: 55 bytes plus the marker byte and the 8-byte
  // length fill one 64-byte block exactly, 56 spill into a second, and 64 need a block of padding
  // alone.
  const TMD5Case cases[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
      {QByteArray(55, 'a'), "EF1772B6DFF9A122358552954AD0DF65"},
      {QByteArray(56, 'a'), "3B0C8AC703F828B04C6C197006D17218"},
      {QByteArray(64, 'a'), "014842D480B571495A4A0363793F7367"},
  };
  for (const TMD5Case& c : cases)
    EXPECT_EQ(DigestToHexText(DigestOfAnsiString(c.Input)), QString::fromLatin1(c.Hex))
        << c.Input.size() << " bytes";
}

TEST(MD5Test, TextFormKeepsItsLowerCase) {
  EXPECT_EQ(MD5HexOfText(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(MD5HexOfText("abc"), "900150983cd24fb0d6963f7d28e17f72");
  // UTF-8 bytes of the text, not Latin-1.
  EXPECT_EQ(MD5HexOfText(QStringLiteral("ü")),
            DigestToHexText(DigestOfAnsiString(QByteArray("\xC3\xBC"))).toLower());
}

TEST(MD5Test, StreamDigestCoversTheWholeStreamAndKeepsThePosition) {
  QByteArray data(10000, 'x');
  for (int i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  QBuffer buffer(&data);
  ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
  // Starting halfway shows that the digest covers the bytes before the position too, and that the
  // position is put back afterwards.
  buffer.seek(5000);
  const TMD5Digest digest = DigestOfStream(buffer);
  EXPECT_TRUE(SameDigest(digest, DigestOfBuffer(data.constData(), data.size())));
  EXPECT_EQ(buffer.pos(), 5000);
  EXPECT_FALSE(SameDigest(digest, DigestOfAnsiString("")));
}
