/*
 * Converts packets to and from the consoles' wire formats: a fixed 16-byte block for TCP, read and
 * written here, and an escaped frame with a check byte for serial, written only. Both start from
 * the same big-endian ID bytes, with the top byte masked to the width the format has room for.
 */
#include "modules/DHD/DHDPacket.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"

namespace {

QByteArray IDBytes(std::uint32_t iID, std::uint8_t iTopMask) {
  QByteArray result;
  result.append(char((iID >> 24) & iTopMask));
  result.append(char((iID >> 16) & 0xFF));
  result.append(char((iID >> 8) & 0xFF));
  result.append(char(iID & 0xFF));
  return result;
}

}  // namespace

// Layout: length, a zero byte, four ID bytes, the data from byte 6, zeros up to 16. ID 0x11020000
// with data 01 gives 01 00 11 02 00 00 01 and nine zeros. Data over 8 bytes would make a block
// DHDPacketOfTCPBlock refuses.
QByteArray DHDTCPBlock(const TDHDPacket& iPacket) {
  QByteArray block;
  block.append(char(iPacket.Data.size()));
  block.append('\0');
  block.append(IDBytes(iPacket.ID, 0x1F));
  block.append(iPacket.Data);
  block.append(kDHDTCPBlockSize - block.size(), '\0');
  return block;
}

TDHDPacket DHDPacketOfTCPBlock(const QByteArray& iBlock) {
  const auto byte = [&](int iIndex) { return std::uint8_t(iBlock.at(iIndex)); };
  const int length = byte(0);
  if (length > kDHDMaxDataLength)
    throw Exception(FormatText(QStringLiteral("Invalid packet length: %d"), {length}));
  TDHDPacket packet;
  packet.ID = (std::uint32_t(byte(2) & 0x1F) << 24) | (std::uint32_t(byte(3)) << 16) |
              (std::uint32_t(byte(4)) << 8) | byte(5);
  packet.Data = iBlock.mid(6, length);
  return packet;
}

// Doubling after each addition makes the byte order count. A body of 01 gives 0x01 ^ 0xAA = 0xAB,
// doubled 0x156, cut to 0x56.
std::uint8_t DHDCheckByte(const QByteArray& iBody) {
  std::uint8_t sum = 0;
  for (const char c : iBody) {
    sum = std::uint8_t(sum + (std::uint8_t(c) ^ 0xAA));
    sum = std::uint8_t(sum * 2);
  }
  return sum;
}

std::uint8_t DHDRM3200DCRC(const QByteArray& iBody) {
  std::uint32_t crc = 0;
  for (const char c : iBody)
    for (int bit = 0; bit < 8; ++bit) {
      crc <<= 1;
      // Tested after the shift, so bit 15 is the bit just pushed out of the 15-bit remainder. A
      // body of 80 feeds seven zeros, then a one: crc becomes 0x4599 and the result 0x99.
      if (((std::uint8_t(c) >> bit) & 1) != ((crc >> 15) & 1)) crc ^= 0x4599;
    }
  return std::uint8_t(crc & 0xFF);
}

QByteArray DHDEscape(const QByteArray& iBytes) {
  QByteArray result;
  result.reserve(iBytes.size() * 2);
  for (const char c : iBytes) {
    // The frame marks and the escape byte itself are all below 0x20, so none appears raw inside a
    // body: 03 becomes 0A 23, and 0A becomes 0A 2A.
    if (std::uint8_t(c) < 0x20) {
      result.append(kDHDEscape);
      result.append(char(std::uint8_t(c) + 0x20));
    } else {
      result.append(c);
    }
  }
  return result;
}

QByteArray DHDSerialFrame(TDHDConsoleType iConsoleType, const TDHDPacket& iPacket) {
  QByteArray body;
  if (iConsoleType == ctRM3200D) {
    const QByteArray id = IDBytes(iPacket.ID, 0x0F);
    // Length and the top four ID bits share the first byte: two data bytes under ID 0x10E start 20
    // 00 01 0E.
    body.append(char((std::min<int>(iPacket.Data.size(), kDHDMaxDataLength) << 4) | id.at(0)));
    body.append(id.mid(1));
    body.append(iPacket.Data);
    // Computed over the unescaped body, then escaped along with it.
    body.append(char(DHDRM3200DCRC(body)));
    return kDHDFrameStart + DHDEscape(body) + kDHDRM3200DFrameEnd;
  }
  body.append(char(iPacket.Data.size()));
  body.append(IDBytes(iPacket.ID, 0x1F));
  body.append(iPacket.Data);
  body.append(char(DHDCheckByte(body)));
  return kDHDFrameStart + DHDEscape(body) + kDHDFirmwareFrameEnd;
}

QByteArray DHDWord(std::uint16_t iValue) {
  QByteArray result;
  result.append(char(iValue >> 8));
  result.append(char(iValue & 0xFF));
  return result;
}

QByteArray DHDLongWord(std::uint32_t iValue) {
  return DHDWord(std::uint16_t(iValue >> 16)) + DHDWord(std::uint16_t(iValue & 0xFFFF));
}

std::uint16_t DHDWordAt(const QByteArray& iData, int iPosition) {
  return std::uint16_t((std::uint8_t(iData.at(iPosition)) << 8) | std::uint8_t(iData.at(iPosition + 1)));
}
