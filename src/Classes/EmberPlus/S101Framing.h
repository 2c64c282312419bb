#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <functional>

// The S101 framing that carries Ember+ over TCP: a frame is BOF (0xFE), the package with every
// byte from 0xF8 up escaped (0xFD, then the byte XOR 0x20), the package's CRC-CCITT (reflected,
// start 0xFFFF, inverted, low byte first, escaped the same way) and EOF (0xFF). A package starts
// with the slot, the message type 0x0E and the command: 0x00 an Ember packet, 0x01 a keep-alive
// request, 0x02 its answer.

inline constexpr std::uint8_t kS101MessageEmber = 0x0E;
inline constexpr std::uint8_t kS101CommandEmber = 0x00, kS101CommandKeepAliveRequest = 0x01,
                              kS101CommandKeepAliveResponse = 0x02;
inline constexpr std::uint8_t kS101Version = 0x01;
// The Ember packet header after the command: version, flags, DTD, the count of application bytes.
inline constexpr std::uint8_t kS101FlagFirst = 0x80, kS101FlagLast = 0x40, kS101FlagEmpty = 0x20;
inline constexpr std::uint8_t kS101DTDGlow = 0x01;
// No package is longer than this; longer frames are dropped as damaged.
inline constexpr qsizetype kMaxS101PackageSize = 65536;

std::uint16_t S101CRC(QByteArrayView iBytes);
// The whole frame of a package.
QByteArray S101Frame(QByteArrayView iPackage);

// Collects frames from received bytes, across any cut of the stream.
class TS101Decoder {
public:
  // Calls iPackage for every whole frame with a good CRC (the package without its CRC); returns
  // how many frames were dropped (a bad CRC, an oversized frame, a frame broken off by a new BOF).
  int Feed(QByteArrayView iBytes, const std::function<void(const QByteArray&)>& iPackage);

private:
  QByteArray fFrame;
  bool fInFrame = false;
  bool fEscaped = false;
};

QByteArray EmberFramingKeepAliveRequest(std::uint8_t iSlot = 0);
// The answer to a keep-alive request.
QByteArray EmberFramingKeepAliveResponse(std::uint8_t iSlot = 0);
