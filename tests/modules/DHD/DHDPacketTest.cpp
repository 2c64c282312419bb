/*
 * Checks how DHD packets are turned into bytes and back, for TCP blocks and for the serial
 * framings of the firmware and RM3200D consoles. One SetLogic packet serves as the worked example
 * throughout: the framing tests fix its exact bytes, and the decoder tests feed those frames back,
 * whole, damaged or in pieces. The decoder reports through two callbacks, one for the answer to
 * send and one for the finished packet.
 */
#include "modules/DHD/DHDPacket.h"
#include "modules/DHD/TDHDSerialDecoder.h"

#include "Classes/Base/Exception.h"

#include <gtest/gtest.h>

namespace {

QByteArray Hex(const char* iText) {
  return QByteArray::fromHex(QByteArray(iText).replace(' ', ""));
}

// SetLogic (address 5, on).
const TDHDPacket kSetLogic5{0x110E0000, Hex("00 05 01")};
// The same command under the shorter ID that the RM3200D uses.
const TDHDPacket kRM3200DSetLogic5{0x10E, Hex("00 05 01")};

}  // namespace

TEST(DHDPacket, TheWorkedExampleInEveryFraming) {
  // A TCP block has 16 bytes: the data length, a zero, four ID bytes with the highest first, eight
  // data bytes padded with zeros, and two more zeros.
  EXPECT_EQ(DHDTCPBlock(kSetLogic5), Hex("03 00 11 0E 00 00 00 05 01 00 00 00 00 00 00 00"));
  // The check byte covers length, ID and data before escaping; the frame below carries the same
  // bytes escaped, between 02 and 08.
  EXPECT_EQ(DHDCheckByte(Hex("03 11 0E 00 00 00 05 01")), 0xC2);
  EXPECT_EQ(DHDSerialFrame(ctFirmware72, kSetLogic5),
            Hex("02 0A 23 0A 31 0A 2E 0A 20 0A 20 0A 20 0A 25 0A 21 C2 08"));
  // The first byte joins the data length and the top ID bits: three data bytes and ID bits 0 give
  // 30.
  EXPECT_EQ(DHDRM3200DCRC(Hex("30 00 01 0E 00 05 01")), 0xF7);
  EXPECT_EQ(DHDSerialFrame(ctRM3200D, kRM3200DSetLogic5),
            Hex("02 30 0A 20 0A 21 0A 2E 0A 20 0A 25 0A 21 F7 03"));
}

TEST(DHDPacket, BlocksAndEscapes) {
  struct TCase {
    const char* Name;
    QByteArray Actual;
    QByteArray Expected;
  };
  // IDs keep 29 bits, so FF000001 is sent as 1F000001. Escaping puts 0A before a byte below 0x20
  // and adds 0x20 to it: 02 becomes 0A 22, while 20 itself stays. In the RM3200D case, four top
  // bits of the ID remain beside length 0, giving 0F, which is escaped to 0A 2F.
  const std::vector<TCase> cases = {
      {"no data", DHDTCPBlock({0x11160000, {}}), Hex("00 00 11 16 00 00 00 00 00 00 00 00 00 00 00 00")},
      {"top ID bits masked", DHDTCPBlock({0xFF000001, Hex("AA")}),
       Hex("01 00 1F 00 00 01 AA 00 00 00 00 00 00 00 00 00")},
      {"0x02 escaped, 0x20 kept", DHDEscape(Hex("02 20 1F 41")), Hex("0A 22 20 0A 3F 41")},
      // A check byte below 0x20 is escaped like the body: the console unescapes it with the body.
      {"check byte escaped", DHDSerialFrame(ctFirmware6, {0x00000000, Hex("10")}),
       Hex("02 0A 21 0A 20 0A 20 0A 20 0A 20 0A 30 0A 2C 08")},
      {"RM3200D top bits masked", DHDSerialFrame(ctRM3200D, {0x1F00010E, {}}).mid(1, 2), Hex("0A 2F")},
  };
  for (const TCase& c : cases) EXPECT_EQ(c.Actual.toHex(' '), c.Expected.toHex(' ')) << c.Name;
}

TEST(DHDPacket, ReceivedBlocksGiveTheirPacketsAndRefuseLongData) {
  EXPECT_EQ(DHDPacketOfTCPBlock(DHDTCPBlock(kSetLogic5)), kSetLogic5);
  // Length 2 ends the data before the 77 bytes, and the top ID bits are masked on receipt too.
  EXPECT_EQ(DHDPacketOfTCPBlock(Hex("02 00 FF 03 00 00 FC 18 77 77 00 00 00 00 00 00")),
            (TDHDPacket{0x1F030000, Hex("FC 18")}));
  // A block has room for eight data bytes, so a length of 9 is refused rather than read into the
  // padding.
  EXPECT_THROW(DHDPacketOfTCPBlock(Hex("09 00 11 0E 00 00 01 02 03 04 05 06 07 08 09 00")), Exception);
}

// Serial input in the pieces it arrives in, with the answers and packets in the order they came.
TEST(DHDSerialDecoder, FramesAreAnsweredAndDecodedAsTheyComplete) {
  const QByteArray good = DHDSerialFrame(ctFirmware72, kSetLogic5);
  QByteArray badCheck = good;
  // The check byte stands just before the end byte and is C2 here, unescaped, so changing one byte
  // spoils the check and nothing else.
  badCheck[badCheck.size() - 2] = char(0xC3);
  const TDHDPacket level{0x11030000, Hex("10 05 FC 18")};
  const QByteArray rm = DHDSerialFrame(ctRM3200D, kRM3200DSetLogic5);
  QByteArray rmBadCRC = rm;
  rmBadCRC[rmBadCRC.size() - 2] = char(0xF8);
  struct TCase {
    const char* Name;
    TDHDConsoleType Type;
    std::vector<QByteArray> Pieces;
    QString Events;
  };
  // A firmware frame with a wrong check byte, too much data or too few bytes for its length gets a
  // NAK, but one that is cut off or never ends is dropped without an answer. The RM3200D type
  // answers even an overlong frame with a NAK. In the short frame, length 3 calls for eight more
  // bytes (ID, data, check) and five come. The split RM3200D frame is cut between 0A and its
  // escaped byte, with two answer bytes in the gap, so a pending escape must outlast both.
  const std::vector<TCase> cases = {
      {"one frame", ctFirmware72, {good}, "ACK 110e0000:000501"},
      {"bad check byte, next frame still read",
       ctFirmware72,
       {badCheck + DHDSerialFrame(ctFirmware72, level)},
       "NAK ACK 11030000:1005fc18"},
      {"split over two reads", ctFirmware72, {good.left(7), good.mid(7)}, "ACK 110e0000:000501"},
      {"noise and answers before the start skipped",
       ctFirmware6,
       {Hex("06 05 41") + good},
       "ACK 110e0000:000501"},
      {"end too early dropped unanswered", ctFirmware6, {Hex("02 01 02 08") + good}, "ACK 110e0000:000501"},
      {"escaped end dropped unanswered",
       ctFirmware6,
       {Hex("02 41 41 41 41 41 41 0A 08") + good},
       "ACK 110e0000:000501"},
      {"nine data bytes refused",
       ctFirmware72,
       {DHDSerialFrame(ctFirmware72, {0x110E0000, Hex("01 02 03 04 05 06 07 08 09")}) + good},
       "NAK ACK 110e0000:000501"},
      {"frame cut off by the next dropped unanswered", ctFirmware72, {Hex("02 00 11 0E") + good}, "ACK 110e0000:000501"},
      {"endless frame dropped unanswered",
       ctFirmware72,
       {Hex("02") + QByteArray(1 << 20, 'A'), QByteArray(1 << 20, 'A') + good},
       "ACK 110e0000:000501"},
      {"a start that never ended does not swallow the next frame",
       ctFirmware6,
       {Hex("02") + QByteArray(100000, 'A') + good},
       "ACK 110e0000:000501"},
      {"a start that never ended, in pieces",
       ctFirmware6,
       {Hex("02 41"), QByteArray(100000, 'A'), good.left(3), good.mid(3)},
       "ACK 110e0000:000501"},
      {"short frame refused", ctFirmware72, {Hex("02 0A 23 41 41 41 41 41 08")}, "NAK"},
      {"escaped check byte read back",
       ctFirmware6,
       {DHDSerialFrame(ctFirmware6, {0, Hex("10")})},
       "ACK 0:10"},
      {"RM3200D frame", ctRM3200D, {rm}, "ACK 10e:000501"},
      {"RM3200D split, answers skipped", ctRM3200D, {rm.left(5), Hex("06 05") + rm.mid(5)}, "ACK 10e:000501"},
      {"RM3200D bad CRC", ctRM3200D, {rmBadCRC + rm}, "NAK ACK 10e:000501"},
      {"RM3200D bad escape", ctRM3200D, {Hex("02 30 0A 03") + rm}, "NAK ACK 10e:000501"},
      {"RM3200D wrong length", ctRM3200D, {Hex("02 40 41 42 43 44 03")}, "NAK"},
      {"RM3200D overlong frame refused",
       ctRM3200D,
       {Hex("02") + QByteArray(100000, 'A'), Hex("03") + rm},
       "NAK ACK 10e:000501"},
      {"RM3200D end outside a frame", ctRM3200D, {Hex("03 41") + rm}, "ACK 10e:000501"},
  };
  for (const TCase& c : cases) {
    // One decoder takes all pieces of a case, since it has to keep a half-read frame between
    // calls.
    TDHDSerialDecoder decoder;
    QStringList events;
    for (const QByteArray& piece : c.Pieces)
      decoder.Receive(
          c.Type, piece,
          [&](char iAnswer) {
            // Answers and packets go into one list, so the comparison also checks that the ACK
            // comes before its packet.
            events.append(iAnswer == kDHDAck ? "ACK" : iAnswer == kDHDNak ? "NAK" : "?");
          },
          [&](const TDHDPacket& iPacket) {
            events.append(QString::number(iPacket.ID, 16) + ':' + QString::fromLatin1(iPacket.Data.toHex()));
          });
    EXPECT_EQ(events.join(' '), c.Events) << c.Name;
  }
}
