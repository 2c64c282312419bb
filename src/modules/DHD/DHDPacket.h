#pragma once

#include "modules/DHD/DHDTypes.h"

#include <QByteArray>

#include <cstdint>

// One message between the program and a DHD console: a 29-bit packet ID (28 bits on the RM3200D)
// and 0 to 8 data bytes; numbers inside the data are big-endian.
struct TDHDPacket {
  std::uint32_t ID = 0;
  QByteArray Data;
  bool operator==(const TDHDPacket&) const = default;
};

inline constexpr int kDHDMaxDataLength = 8;
inline constexpr int kDHDTCPBlockSize = 16;
inline constexpr char kDHDAck = 0x06;
inline constexpr char kDHDNak = 0x05;
inline constexpr char kDHDFrameStart = 0x02;
inline constexpr char kDHDRM3200DFrameEnd = 0x03;
inline constexpr char kDHDFirmwareFrameEnd = 0x08;
inline constexpr char kDHDEscape = 0x0A;

// Packet IDs of the firmware consoles and, where it has them, of the RM3200D.
inline constexpr std::uint32_t kDHDMonitorChannel = 0x11000000, kDHDRM3200DMonitorChannel = 0x100;
inline constexpr std::uint32_t kDHDFaderOn = 0x11020000, kDHDRM3200DFaderOn = 0x102;
// Also the level report mode, with one data byte.
inline constexpr std::uint32_t kDHDFaderLevel = 0x11030000;
inline constexpr std::uint32_t kDHDChannelInput = 0x110D0000, kDHDRM3200DChannelInput = 0x10D;
inline constexpr std::uint32_t kDHDLogic = 0x110E0000, kDHDRM3200DLogic = 0x10E;
inline constexpr std::uint32_t kDHDChannelDisplay = 0x11140000, kDHDRM3200DChannelDisplay = 0x114;
inline constexpr std::uint32_t kDHDPFL = 0x11160000, kDHDRM3200DPFL = 0x116;
inline constexpr std::uint32_t kDHDOutputRouting = 0x01F50000;

// The 16-byte block of the TCP link (every console type).
QByteArray DHDTCPBlock(const TDHDPacket& iPacket);
// The packet of a received 16-byte block; a length byte above 8 raises "Invalid packet length: %d".
TDHDPacket DHDPacketOfTCPBlock(const QByteArray& iBlock);

// The check byte of a firmware serial frame over its body.
std::uint8_t DHDCheckByte(const QByteArray& iBody);
// The low byte of the CAN CRC-15 over an RM3200D frame's body, bits fed least significant first.
std::uint8_t DHDRM3200DCRC(const QByteArray& iBody);
// Bytes below 0x20 become 0x0A, byte + 0x20.
QByteArray DHDEscape(const QByteArray& iBytes);

// The serial frame of the console type: 0x02, the escaped body and check byte, 0x08 (firmware
// consoles); 0x02, the escaped body and CRC byte, 0x03 (RM3200D). The firmware check byte is
// escaped like the body, as the console's receiver unescapes it with the body.
QByteArray DHDSerialFrame(TDHDConsoleType iConsoleType, const TDHDPacket& iPacket);

// Data with big-endian words.
QByteArray DHDWord(std::uint16_t iValue);
QByteArray DHDLongWord(std::uint32_t iValue);
// The big-endian word at a byte position of the data (the data hold it).
std::uint16_t DHDWordAt(const QByteArray& iData, int iPosition);
