#pragma once

#include "TLoopbackPeer.h"

#include <QStringList>

// The console end of an RM2200D remote's TCP link, speaking frames on loopback. Payloads are
// described as hex ("cb 00") and read up to the marker payload the test sends through the remote
// after what it checks.
class TRM2200DPeer : public TLoopbackPeer {
public:
  static QByteArray Marker() { return QByteArrayLiteral("MARK"); }

  bool SendPayload(const QByteArray& iPayload);
  // The payloads before the marker.
  QStringList PayloadsUntilMarker();
  // The next iCount payloads, as they come.
  QStringList Payloads(int iCount);
};
