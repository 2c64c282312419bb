#include "modules/DHD/TDHDSerialDecoder.h"

namespace {

// The bytes of a frame around its data: length (with the RM3200D's top ID bits), four ID bytes on
// firmware links or three on the RM3200D, and the check byte or CRC.
constexpr int kFirmwareOverhead = 6;
constexpr int kRM3200DOverhead = 5;
// The longest frames, every byte escaped: start, body, end (firmware); the body alone (RM3200D).
// Received bytes are kept to these lengths, so that a peer that never ends a frame cannot fill the
// memory.
constexpr qsizetype kMaxFirmwareFrame = 2 + 2 * (kFirmwareOverhead + kDHDMaxDataLength);
constexpr qsizetype kMaxRM3200DBody = 2 * (kRM3200DOverhead + kDHDMaxDataLength);

std::uint8_t Byte(const QByteArray& iBytes, int iIndex) {
  return std::uint8_t(iBytes.at(iIndex));
}

}  // namespace

void TDHDSerialDecoder::Clear() {
  fSerialBuffer.clear();
  fPacketBuffer.clear();
  fInsidePacket = false;
}

void TDHDSerialDecoder::Receive(TDHDConsoleType iConsoleType, const QByteArray& iBytes,
                                const TAnswer& iAnswer, const TPacketHandler& iPacket) {
  if (iConsoleType == ctRM3200D) {
    ReceiveRM3200D(iBytes, iAnswer, iPacket);
    return;
  }
  fSerialBuffer.append(iBytes);
  ReceiveFirmware(iAnswer, iPacket);
}

void TDHDSerialDecoder::ReceiveFirmware(const TAnswer& iAnswer, const TPacketHandler& iPacket) {
  for (;;) {
    qsizetype end = fSerialBuffer.indexOf(kDHDFirmwareFrameEnd);
    // Raw bytes below 0x20 never occur inside a frame: a start before the last one before the end
    // began a frame that never ended, and is dropped unanswered like other damaged frames.
    const qsizetype start = fSerialBuffer.lastIndexOf(kDHDFrameStart, end);
    if (start < 0) {
      if (end < 0) {
        fSerialBuffer.clear();
        return;
      }
      fSerialBuffer.remove(0, end + 1);
      continue;
    }
    fSerialBuffer.remove(0, start);
    if (end < 0) {
      if (fSerialBuffer.size() > kMaxFirmwareFrame) fSerialBuffer.clear();
      return;
    }
    end -= start;
    // Too short for a frame, or the end marker escaped: a damaged frame nobody answers.
    if (end < 7 || fSerialBuffer.at(end - 1) == kDHDEscape) {
      fSerialBuffer.remove(0, end + 1);
      continue;
    }
    QByteArray frame;
    for (qsizetype i = 1; i < end; ++i) {
      if (fSerialBuffer.at(i) == kDHDEscape && i + 1 < end) {
        frame.append(char(Byte(fSerialBuffer, int(++i)) - 0x20));
      } else {
        frame.append(fSerialBuffer.at(i));
      }
    }
    fSerialBuffer.remove(0, end + 1);
    if (frame.size() < 4 || Byte(frame, 0) > kDHDMaxDataLength ||
        frame.size() < Byte(frame, 0) + kFirmwareOverhead) {
      iAnswer(kDHDNak);
      continue;
    }
    frame.truncate(Byte(frame, 0) + kFirmwareOverhead);
    const std::uint8_t check = Byte(frame, int(frame.size()) - 1);
    frame.chop(1);
    if (DHDCheckByte(frame) != check) {
      iAnswer(kDHDNak);
      continue;
    }
    iAnswer(kDHDAck);
    TDHDPacket packet;
    packet.ID = (std::uint32_t(Byte(frame, 1) & 0x1F) << 24) | (std::uint32_t(Byte(frame, 2)) << 16) |
                (std::uint32_t(Byte(frame, 3)) << 8) | Byte(frame, 4);
    packet.Data = frame.mid(5);
    iPacket(packet);
  }
}

void TDHDSerialDecoder::ReceiveRM3200D(const QByteArray& iBytes, const TAnswer& iAnswer,
                                       const TPacketHandler& iPacket) {
  for (const char c : iBytes) {
    if (c == kDHDFrameStart) {
      fPacketBuffer.clear();
      fInsidePacket = true;
    } else if (c == kDHDRM3200DFrameEnd && fInsidePacket) {
      fInsidePacket = false;
      EndRM3200DFrame(iAnswer, iPacket);
    } else if (c != kDHDRM3200DFrameEnd && c != kDHDNak && c != kDHDAck && fInsidePacket) {
      // One byte beyond the longest body is kept: it is enough to refuse the frame at its end.
      if (fPacketBuffer.size() <= kMaxRM3200DBody) fPacketBuffer.append(c);
    }
  }
}

void TDHDSerialDecoder::EndRM3200DFrame(const TAnswer& iAnswer, const TPacketHandler& iPacket) {
  QByteArray frame;
  for (qsizetype i = 0; i < fPacketBuffer.size(); ++i) {
    if (fPacketBuffer.at(i) != kDHDEscape) {
      frame.append(fPacketBuffer.at(i));
      continue;
    }
    if (i + 1 >= fPacketBuffer.size() || Byte(fPacketBuffer, int(i) + 1) < 0x20) {
      iAnswer(kDHDNak);
      return;
    }
    frame.append(char(Byte(fPacketBuffer, int(++i)) - 0x20));
  }
  fPacketBuffer.clear();
  const int length = frame.isEmpty() ? 0 : Byte(frame, 0) >> 4;
  if (frame.size() <= 3 || length > kDHDMaxDataLength || frame.size() != length + kRM3200DOverhead) {
    iAnswer(kDHDNak);
    return;
  }
  const std::uint8_t crc = Byte(frame, int(frame.size()) - 1);
  frame.chop(1);
  if (DHDRM3200DCRC(frame) != crc) {
    iAnswer(kDHDNak);
    return;
  }
  iAnswer(kDHDAck);
  TDHDPacket packet;
  packet.ID = (std::uint32_t(Byte(frame, 0) & 0x0F) << 24) | (std::uint32_t(Byte(frame, 1)) << 16) |
              (std::uint32_t(Byte(frame, 2)) << 8) | Byte(frame, 3);
  packet.Data = frame.mid(4);
  iPacket(packet);
}
