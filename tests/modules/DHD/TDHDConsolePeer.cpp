/*
 * Reads what a DHD remote sends as blocks of fixed size and turns each block into a short text for
 * comparison. Reading ends either at the marker packet or after a given number of packets.
 */
#include "TDHDConsolePeer.h"

QStringList TDHDConsolePeer::PacketsUntilMarker() {
  const QByteArray marker = DHDTCPBlock(Logic(kMarkerLogic, true));
  const QByteArray received = ReceiveUntil([&](const QByteArray& iData) {
    // The marker counts only at a block boundary; the same bytes across two blocks are no marker.
    return iData.size() % kDHDTCPBlockSize == 0 && iData.endsWith(marker);
  });
  QStringList result;
  for (qsizetype at = 0; at + kDHDTCPBlockSize <= received.size() - marker.size(); at += kDHDTCPBlockSize)
    result.append(Describe(DHDPacketOfTCPBlock(received.mid(at, kDHDTCPBlockSize))));
  if (!received.endsWith(marker)) result.append(QStringLiteral("(no marker)"));
  return result;
}

QStringList TDHDConsolePeer::Packets(int iCount) {
  // With a count of 0 nothing is awaited. Otherwise blocks beyond iCount that have already arrived
  // are described too.
  const QByteArray received = iCount == 0 ? QByteArray() : ReceiveUntil([&](const QByteArray& iData) {
    return iData.size() >= iCount * kDHDTCPBlockSize;
  });
  QStringList result;
  for (qsizetype at = 0; at + kDHDTCPBlockSize <= received.size(); at += kDHDTCPBlockSize)
    result.append(Describe(DHDPacketOfTCPBlock(received.mid(at, kDHDTCPBlockSize))));
  return result;
}

// The data length is part of the match: a logic packet of 3 bytes sets a state, one of 2 asks for
// it. Whatever fits no pattern is given in hex.
QString TDHDConsolePeer::Describe(const TDHDPacket& iPacket) {
  const QByteArray& d = iPacket.Data;
  const auto word = [&](int iAt) { return QString::number(DHDWordAt(d, iAt)); };
  const auto onOff = [&](int iAt) { return d.at(iAt) ? QStringLiteral("on") : QStringLiteral("off"); };
  if (iPacket.ID == kDHDLogic && d.size() == 3) return "Logic " + word(0) + ' ' + onOff(2);
  if (iPacket.ID == kDHDLogic && d.size() == 2) return "RequestLogic " + word(0);
  if (iPacket.ID == kDHDFaderOn && d.size() == 3) return "FaderOn " + word(0) + ' ' + onOff(2);
  if (iPacket.ID == kDHDPFL && d.size() == 4) return "PFL " + word(0) + ' ' + onOff(2);
  if (iPacket.ID == kDHDFaderLevel && d.size() == 1) return "LevelMode " + QString::number(d.at(0));
  return QString::number(iPacket.ID, 16) + ':' + QString::fromLatin1(d.toHex());
}

TDHDPacket TDHDConsolePeer::Logic(int iAddress, bool iOn) {
  return {kDHDLogic, DHDWord(std::uint16_t(iAddress)) + char(iOn ? 1 : 0)};
}
