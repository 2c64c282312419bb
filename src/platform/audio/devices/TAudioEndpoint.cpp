#include "platform/audio/devices/TAudioEndpoint.h"

namespace {

// The key that orders IDs naturally, the same in every locale: every run of digits widened to 20
// digits ("system:playback_2" before "system:playback_10"), all else compared by UTF-16 code unit.
QString EndpointOrderKey(const QString& iID) {
  QString key;
  for (qsizetype at = 0; at < iID.size();) {
    if (!iID[at].isDigit()) {
      key += iID[at++];
      continue;
    }
    const qsizetype start = at;
    while (at < iID.size() && iID[at].isDigit()) ++at;
    key += iID.mid(start, at - start).rightJustified(20, QLatin1Char('0'));
  }
  return key;
}

}  // namespace

void NumberAudioEndpoints(QList<TAudioEndpoint>& ioEndpoints) {
  QList<QString> keys;
  for (const TAudioEndpoint& endpoint : ioEndpoints) keys.append(EndpointOrderKey(endpoint.ID));
  for (qsizetype i = 0; i < ioEndpoints.size(); ++i) {
    ioEndpoints[i].Index = 0;
    for (qsizetype j = 0; j < ioEndpoints.size(); ++j)
      if (ioEndpoints[j].Direction == ioEndpoints[i].Direction && keys[j] < keys[i]) ++ioEndpoints[i].Index;
  }
}
