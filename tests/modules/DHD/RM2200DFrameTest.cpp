/*
 * Checks the framing of RM2200D payloads and the reader that undoes it. A frame is the start byte
 * fd, the length and the payload; a value from 240 up is sent as f8 followed by the value less
 * 240. The length counts the payload before escaping.
 */
#include "modules/DHD/RM2200DFrame.h"

#include "Classes/Base/Exception.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

QByteArray HexBytes(const char* iHex) {
  return QByteArray::fromHex(QByteArray(iHex).replace(' ', ""));
}

// The payloads read from the bytes fed in the given pieces, as hex.
QStringList Read(TRM2200DFrameReader& ioReader, const QList<QByteArray>& iPieces) {
  QStringList payloads;
  for (const QByteArray& piece : iPieces)
    ioReader.Receive(piece, [&](const QByteArray& iPayload) { payloads.append(QString::fromLatin1(iPayload.toHex(' '))); });
  return payloads;
}

}  // namespace

TEST(RM2200DFrame, PayloadsAreFramedWithEscapes) {
  struct TCase {
    QByteArray Payload;
    QByteArray Frame;
  } const cases[] = {
      {HexBytes("cb 00"), HexBytes("fd 02 cb 00")},
      {{}, HexBytes("fd 00")},
      {HexBytes("ef f0 f8 fd ff"), HexBytes("fd 05 ef f8 00 f8 08 f8 0d f8 0f")},
      {QByteArray(239, '\x01'), HexBytes("fd ef") + QByteArray(239, '\x01')},
      {QByteArray(240, '\x01'), HexBytes("fd f8 00") + QByteArray(240, '\x01')},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Payload.toHex(' ').toStdString());
    EXPECT_EQ(RM2200DFrame(c.Payload).toHex(' '), c.Frame.toHex(' '));
  }
  // 250 bytes: the length escaped, every byte from 240 on escaped.
  QByteArray payload;
  QByteArray escaped;
  // Bytes 240 to 249 become f8 00 to f8 09, and the length 250 becomes f8 0a.
  for (int i = 0; i < 250; ++i) {
    payload.append(char(i));
    if (i >= 240) escaped.append('\xf8');
    escaped.append(char(i >= 240 ? i - 240 : i));
  }
  EXPECT_EQ(RM2200DFrame(payload), HexBytes("fd f8 0a") + escaped);
  // The longest payload: 495 less 240 is 255, the most the one byte after f8 can hold.
  EXPECT_EQ(RM2200DFrame(QByteArray(kRM2200DMaxPayload, '\xff')).left(3), HexBytes("fd f8 ff"));
  try {
    RM2200DFrame(QByteArray(kRM2200DMaxPayload + 1, 'x'));
    ADD_FAILURE() << "a payload above 495 bytes was framed";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Data is too long.");
  }
}

TEST(RM2200DFrame, TheReaderCutsPayloadsWhereverTheBytesAreSplit) {
  // The leading 00 belongs to no frame and is skipped. The third frame has a bare fd inside its
  // payload, which counts as data while bytes are still due. The last length is 240 + 5.
  const QByteArray stream = HexBytes("00 fd 02 cb 00 fd 00 fd 03 fd f8 0f 47 fd f8 05") + QByteArray(245, 'a');
  const QStringList expected = {"cb 00", "", "fd ff 47", QString::fromLatin1(QByteArray(245, 'a').toHex(' '))};
  // Both ends are included, so one piece may be empty.
  for (qsizetype split = 0; split <= stream.size(); ++split) {
    SCOPED_TRACE(split);
    TRM2200DFrameReader reader;
    EXPECT_EQ(Read(reader, {stream.left(split), stream.mid(split)}), expected);
  }
  TRM2200DFrameReader byByte;
  QList<QByteArray> bytes;
  for (const char byte : stream) bytes.append(QByteArray(1, byte));
  EXPECT_EQ(Read(byByte, bytes), expected);
}

// After f8 a payload byte may be 00 to 0f at most. In the first case f8 10 discards the frame, 02
// and 03 are skipped, and reading resumes at the next fd with 47.
TEST(RM2200DFrame, ABadEscapeDropsTheFrameUntilTheNextStart) {
  struct TCase {
    const char* Bytes;
    QStringList Payloads;
  } const cases[] = {
      {"fd 03 01 f8 10 02 03 fd 01 47", {"47"}},
      {"fd 02 f8 ff 01 fd 02 f8 0f 09", {"ff 09"}},
      {"fd 02 01 f8 0f", {"01 ff"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Bytes);
    TRM2200DFrameReader reader;
    EXPECT_EQ(Read(reader, {HexBytes(c.Bytes)}), c.Payloads);
  }
}
