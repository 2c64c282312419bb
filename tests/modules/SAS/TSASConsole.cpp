/*
 * Packs commands into checksummed frames and takes a received byte stream apart again, one lone
 * byte or whole frame at a time. Fill tops up the shared buffer until such an item leads it;
 * NextFrame and NextAck then consume it. Lone bytes queue up for NextAck, while each frame is
 * answered as it is taken.
 */
#include "TSASConsole.h"

#include <QStringList>

namespace {

constexpr char kStart = 0x02;

int PayloadSum(const QByteArray& iPayload) {
  int sum = 0;
  for (const char byte : iPayload) sum += static_cast<unsigned char>(byte);
  return sum % 256;
}

}  // namespace

QByteArray TSASConsole::Frame(int iCommand, const QByteArray& iData) {
  QByteArray payload;
  if (iCommand > 255) payload.append(char(iCommand / 256));
  payload.append(char(iCommand % 256));
  payload.append(iData);
  QByteArray frame;
  frame.append(kStart);
  // The length counts command and data, which together may take at most 255 bytes.
  frame.append(char(payload.size() % 256));
  frame.append(payload);
  // Makes payload and checksum add up to 0 modulo 256: command 34 with data 00 01 sums to 35, so
  // the checksum is 221.
  frame.append(char((256 - PayloadSum(payload)) % 256));
  return frame;
}

bool TSASConsole::HasItem(const QByteArray& iBuffer) {
  if (iBuffer.isEmpty()) return false;
  if (iBuffer[0] != kStart) return true;
  // The 3 are the start, length and checksum bytes.
  return iBuffer.size() >= 2 && iBuffer.size() >= static_cast<unsigned char>(iBuffer[1]) + 3;
}

bool TSASConsole::Fill() {
  if (HasItem(fBuffer)) return true;
  const QByteArray before = fBuffer;
  // The callback sees just the bytes of this read, so a partial frame left from earlier goes in
  // front of them.
  fBuffer += fReceive([&](const QByteArray& iRead) { return HasItem(before + iRead); });
  return HasItem(fBuffer);
}

std::optional<TSASConsole::TFrame> TSASConsole::NextFrame() {
  while (Fill()) {
    if (fBuffer[0] != kStart) {
      fAcks.append(fBuffer[0]);
      fBuffer.remove(0, 1);
      continue;
    }
    const int length = static_cast<unsigned char>(fBuffer[1]);
    const QByteArray payload = fBuffer.mid(2, length);
    const int checksum = static_cast<unsigned char>(fBuffer[length + 2]);
    fBuffer.remove(0, length + 3);
    // A frame of length 0 can sum correctly but has no command to read, so it counts as bad too.
    if ((PayloadSum(payload) + checksum) % 256 != 0 || payload.isEmpty()) {
      ++fBadFrames;
      fSend(QByteArray(1, 0x15));
      continue;
    }
    fSend(QByteArray(1, 0x06));
    // The program sends one command of its own above 255 (channel on), as 0x80 0x02.
    const bool twoBytes = static_cast<unsigned char>(payload[0]) == 0x80 && payload.size() >= 2;
    TFrame frame;
    frame.Command =
        twoBytes ? 0x8000 + static_cast<unsigned char>(payload[1]) : static_cast<unsigned char>(payload[0]);
    frame.Data = payload.mid(twoBytes ? 2 : 1);
    return frame;
  }
  return std::nullopt;
}

std::optional<TSASConsole::TFrame> TSASConsole::NextFrameOf(int iCommand) {
  for (std::optional<TFrame> frame = NextFrame(); frame; frame = NextFrame())
    if (frame->Command == iCommand) return frame;
  return std::nullopt;
}

// Frames met before the acknowledgement are dropped, so ask for it before the frame that follows
// it.
char TSASConsole::NextAck() {
  while (fAcks.isEmpty()) {
    if (!Fill()) return 0;
    if (fBuffer[0] == kStart) {
      // A frame before the acknowledgement: take it (and acknowledge it) to get at what follows.
      if (!NextFrame()) return 0;
      continue;
    }
    fAcks.append(fBuffer[0]);
    fBuffer.remove(0, 1);
  }
  const char ack = fAcks[0];
  fAcks.remove(0, 1);
  return ack;
}

QString HexBytes(const QByteArray& iBytes) {
  QStringList bytes;
  for (const char byte : iBytes)
    bytes.append(QStringLiteral("%1").arg(static_cast<unsigned char>(byte), 2, 16, QChar(u'0')).toUpper());
  return bytes.join(u' ');
}

QByteArray BytesFromHex(const char* iHex) {
  return QByteArray::fromHex(QByteArray(iHex).replace(' ', ""));
}
