/*
 * Wraps packages into S101 frames and takes them out of a byte stream again. S101Frame adds the
 * inverted CRC and escapes bytes that could be mistaken for frame marks; TS101Decoder reverses
 * this and keeps its state between calls, so a frame may arrive in pieces.
 */
#include "Classes/EmberPlus/S101Framing.h"

namespace {

constexpr std::uint8_t kBOF = 0xFE, kEOF = 0xFF, kCE = 0xFD, kInvert = 0x20;
// What the CRC of a package followed by its own (inverted) CRC always comes to.
constexpr std::uint16_t kGoodCRCResidue = 0xF0B8;

void AppendEscaped(QByteArray& ioFrame, std::uint8_t iByte) {
  // The changed byte falls below the reserved range: 0xFE is sent as 0xFD 0xDE.
  if (iByte >= 0xF8) {
    ioFrame.append(char(kCE));
    ioFrame.append(char(iByte ^ kInvert));
  } else {
    ioFrame.append(char(iByte));
  }
}

}  // namespace

std::uint16_t S101CRC(QByteArrayView iBytes) {
  std::uint16_t crc = 0xFFFF;
  for (const char byte : iBytes) {
    crc ^= std::uint8_t(byte);
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? std::uint16_t((crc >> 1) ^ 0x8408) : std::uint16_t(crc >> 1);
  }
  return crc;
}

QByteArray S101Frame(QByteArrayView iPackage) {
  QByteArray frame;
  frame.reserve(iPackage.size() + 8);
  frame.append(char(kBOF));
  for (const char byte : iPackage) AppendEscaped(frame, std::uint8_t(byte));
  const auto crc = std::uint16_t(~S101CRC(iPackage));
  // Low byte first, the order in which the receiver's CRC comes to kGoodCRCResidue.
  AppendEscaped(frame, std::uint8_t(crc & 0xFF));
  AppendEscaped(frame, std::uint8_t(crc >> 8));
  frame.append(char(kEOF));
  return frame;
}

int TS101Decoder::Feed(QByteArrayView iBytes, const std::function<void(const QByteArray&)>& iPackage) {
  int dropped = 0;
  for (const char c : iBytes) {
    const auto byte = std::uint8_t(c);
    if (byte == kBOF) {
      // A new start inside a frame that has begun to fill means its end was lost.
      if (fInFrame && !fFrame.isEmpty()) ++dropped;
      fFrame.clear();
      fInFrame = true;
      fEscaped = false;
      continue;
    }
    if (!fInFrame) continue;
    if (byte == kEOF) {
      fInFrame = false;
      if (fFrame.size() < 2 || S101CRC(fFrame) != kGoodCRCResidue) {
        ++dropped;
        continue;
      }
      fFrame.chop(2);
      // The callback gets the decoder's own buffer, which is cleared afterwards, so it must copy
      // what it keeps.
      iPackage(fFrame);
      fFrame.clear();
      continue;
    }
    if (byte == kCE) {
      fEscaped = true;
      continue;
    }
    // Leaves room for the two CRC bytes; after an overflow everything is skipped up to the next
    // start.
    if (fFrame.size() >= kMaxS101PackageSize + 2) {
      ++dropped;
      fInFrame = false;
      fFrame.clear();
      continue;
    }
    fFrame.append(char(fEscaped ? byte ^ kInvert : byte));
    fEscaped = false;
  }
  return dropped;
}

QByteArray EmberFramingKeepAliveRequest(std::uint8_t iSlot) {
  const char package[] = {char(iSlot), char(kS101MessageEmber), char(kS101CommandKeepAliveRequest), char(kS101Version)};
  return S101Frame(QByteArrayView(package, sizeof package));
}

QByteArray EmberFramingKeepAliveResponse(std::uint8_t iSlot) {
  const char package[] = {char(iSlot), char(kS101MessageEmber), char(kS101CommandKeepAliveResponse), char(kS101Version)};
  return S101Frame(QByteArrayView(package, sizeof package));
}
