/*
 * Frames payloads for the remote and decodes the bytes it sends into hex texts, up to a marker or
 * a given number.
 */
#include "TRM2200DPeer.h"

#include "modules/DHD/RM2200DFrame.h"

namespace {

// Starts with a new reader on each call, so it needs the bytes from the start of a frame.
QStringList PayloadsOf(const QByteArray& iBytes) {
  QStringList payloads;
  TRM2200DFrameReader reader;
  reader.Receive(iBytes, [&](const QByteArray& iPayload) {
    payloads.append(iPayload == TRM2200DPeer::Marker() ? QStringLiteral("(marker)")
                                                       : QString::fromLatin1(iPayload.toHex(' ')));
  });
  return payloads;
}

}  // namespace

bool TRM2200DPeer::SendPayload(const QByteArray& iPayload) {
  return Send(RM2200DFrame(iPayload));
}

QStringList TRM2200DPeer::PayloadsUntilMarker() {
  const QByteArray marker = RM2200DFrame(Marker());
  QStringList payloads = PayloadsOf(ReceiveUntil([&](const QByteArray& iData) { return iData.endsWith(marker); }));
  // For an empty list value returns an empty text, so a missing marker is reported in that case
  // too.
  if (payloads.value(payloads.size() - 1) == QLatin1String("(marker)"))
    payloads.removeLast();
  else
    payloads.append(QStringLiteral("(no marker)"));
  return payloads;
}

QStringList TRM2200DPeer::Payloads(int iCount) {
  return PayloadsOf(ReceiveUntil([&](const QByteArray& iData) { return PayloadsOf(iData).size() >= iCount; }));
}
