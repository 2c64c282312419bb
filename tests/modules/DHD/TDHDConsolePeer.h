#pragma once

#include "TLoopbackPeer.h"

#include "modules/DHD/DHDPacket.h"

#include <QStringList>

// The console end of a DHD remote's TCP link, speaking 16-byte blocks on loopback. Packets are
// read up to a marker the test sends through the remote after what it checks (the firmware
// packet of SetLogic (4095, on)),
// and described as "Logic 30 on", "RequestLogic 30", "FaderOn 4108 on", "PFL 4108 on",
// "LevelMode 2" or "<ID hex>:<data hex>".
class TDHDConsolePeer : public TLoopbackPeer {
public:
  static constexpr int kMarkerLogic = 4095;

  bool SendPacket(const TDHDPacket& iPacket) { return Send(DHDTCPBlock(iPacket)); }
  // The packets before the marker.
  QStringList PacketsUntilMarker();
  // The next iCount packets, as they come (what the remote sends by itself, after a connect).
  QStringList Packets(int iCount);

  static QString Describe(const TDHDPacket& iPacket);
  static TDHDPacket Logic(int iAddress, bool iOn);
};
