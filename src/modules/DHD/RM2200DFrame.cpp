/*
 * Builds and takes apart the console's byte frames. Sending is one call that writes the start
 * byte, the length and the escaped payload. Receiving is a state machine fed one byte at a time,
 * so a frame may be spread over several calls. Length and payload share the same escaping, and the
 * reader starts over as soon as a payload is complete.
 */
#include "modules/DHD/RM2200DFrame.h"

#include "Classes/Base/EConvertError.h"
#include "Classes/Base/Translate.h"

namespace {

constexpr std::uint8_t kStart = 0xFD;
constexpr std::uint8_t kEscape = 0xF8;
constexpr int kEscapeBase = 240;
// An escaped byte is 240 plus at most this.
constexpr std::uint8_t kMaxEscaped = 0x0F;

// iValue has to lie between 0 and 495 so that the second byte fits: 253 goes out as 0xF8, 13 and a
// length of 300 as 0xF8, 60.
void AppendEscaped(QByteArray& oFrame, int iValue) {
  if (iValue >= kEscapeBase) {
    oFrame.append(char(kEscape));
    oFrame.append(char(iValue - kEscapeBase));
  } else {
    oFrame.append(char(iValue));
  }
}

}  // namespace

QByteArray RM2200DFrame(const QByteArray& iPayload) {
  if (iPayload.size() > kRM2200DMaxPayload) throw EConvertError(Translate("Data is too long."));
  QByteArray frame;
  frame.reserve(2 + 2 * iPayload.size());
  frame.append(char(kStart));
  AppendEscaped(frame, int(iPayload.size()));
  for (const char byte : iPayload) AppendEscaped(frame, std::uint8_t(byte));
  return frame;
}

void TRM2200DFrameReader::Clear() {
  fState = rsWaitStart;
  fExpected = 0;
  fPayload.clear();
}

void TRM2200DFrameReader::Receive(const QByteArray& iBytes,
                                  const std::function<void(const QByteArray&)>& iPayload) {
  for (const char c : iBytes) {
    const auto byte = std::uint8_t(c);
    switch (fState) {
      case rsWaitStart:
        if (byte == kStart) fState = rsLength;
        continue;
      case rsLength:
        if (byte == kEscape) {
          fState = rsEscapedLength;
          continue;
        }
        StartPayload(byte);
        break;
      case rsEscapedLength:
        StartPayload(byte + kEscapeBase);
        break;
      case rsPayload:
        if (byte == kEscape) {
          fState = rsEscapedPayload;
          continue;
        }
        fPayload.append(char(byte));
        break;
      case rsEscapedPayload:
        if (byte > kMaxEscaped) {
          Clear();
          continue;
        }
        fPayload.append(char(byte + kEscapeBase));
        fState = rsPayload;
        break;
    }
    // A 0xFD inside a payload is payload data: only a complete payload ends the frame.
    if (fPayload.size() == fExpected) {
      // Copying and resetting first leaves the reader ready for the next frame before the callback
      // runs. A length of 0 gets here straight from the length byte and delivers an empty payload.
      const QByteArray payload = fPayload;
      Clear();
      iPayload(payload);
    }
  }
}

void TRM2200DFrameReader::StartPayload(int iLength) {
  fExpected = iLength;
  fPayload.clear();
  fPayload.reserve(iLength);
  fState = rsPayload;
}
