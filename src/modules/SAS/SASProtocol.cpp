/*
 * Turns commands into checksummed byte frames and takes received bytes apart again. Receiving
 * works on a buffer the caller owns: it appends what arrives and calls TakeSASFrame until that
 * answers NeedMore, since one call takes at most one frame. Sending and receiving share Checksum,
 * so a change to it affects both.
 */
#include "modules/SAS/SASProtocol.h"

namespace {

// The two's complement of the byte sum: the payload 21 00 01 (hex) adds up to 0x22 and gives 0xDE,
// and the two together are 0 modulo 256.
std::uint8_t Checksum(const QByteArray& iPayload) {
  std::uint8_t sum = 0;
  for (const char byte : iPayload) sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(byte));
  return static_cast<std::uint8_t>(-sum);
}

}  // namespace

QByteArray SASBytes(std::initializer_list<int> iBytes) {
  QByteArray bytes;
  bytes.reserve(qsizetype(iBytes.size()));
  for (const int value : iBytes) bytes.append(static_cast<char>(value & 0xFF));
  return bytes;
}

QByteArray SASFrame(std::uint16_t iCommand, const QByteArray& iData) {
  QByteArray payload;
  if (iCommand > 255) payload.append(static_cast<char>(iCommand >> 8));
  payload.append(static_cast<char>(iCommand & 0xFF));
  payload.append(iData);
  QByteArray frame;
  frame.reserve(payload.size() + 3);
  frame.append(kSASStart);
  frame.append(static_cast<char>(payload.size() & 0xFF));
  frame.append(payload);
  frame.append(static_cast<char>(Checksum(payload)));
  return frame;
}

TSASFrameResult TakeSASFrame(QByteArray& ioBuffer, TSASFrame& oFrame) {
  const qsizetype start = ioBuffer.indexOf(kSASStart);
  ioBuffer.remove(0, start < 0 ? ioBuffer.size() : start);
  if (ioBuffer.size() < 2) return TSASFrameResult::NeedMore;
  const int length = static_cast<std::uint8_t>(ioBuffer[1]);
  // The 3 bytes around the payload are start, length and checksum; oFrame stays untouched until
  // all have arrived and the checksum fits.
  if (ioBuffer.size() < length + 3) return TSASFrameResult::NeedMore;
  const QByteArray payload = ioBuffer.mid(2, length);
  const auto command = static_cast<std::uint8_t>(ioBuffer[2]);
  // A length of 0 leaves no room for a command: the byte after the length is command and checksum.
  const auto checksum = static_cast<std::uint8_t>(ioBuffer[length + 2]);
  if (checksum != Checksum(length == 0 ? ioBuffer.mid(2, 1) : payload)) {
    ioBuffer.remove(0, 1);
    return TSASFrameResult::BadChecksum;
  }
  QByteArray data = payload.mid(1);
  oFrame.Command = command;
  if ((command & 0x80) != 0 && !data.isEmpty()) {
    // The bytes 0x80 0x02 join to 32770, the reverse of the split in SASFrame.
    oFrame.Command = static_cast<std::uint16_t>(command * 256 + static_cast<std::uint8_t>(data[0]));
    data.remove(0, 1);
  }
  oFrame.Data = data;
  ioBuffer.remove(0, length + 3);
  return TSASFrameResult::Frame;
}
