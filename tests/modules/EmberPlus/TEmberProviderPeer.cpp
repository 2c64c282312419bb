/*
 * Plays the provider's side of a connection frame by frame. Received bytes gather in fPending, are
 * cut after each 0xFF and compared with the request expected next.
 */
#include "TEmberProviderPeer.h"

#include "EmberPlusProviderFrames.h"

#include "Classes/EmberPlus/TGlowOutput.h"

QByteArray DirectoryRequest(const GlowPath& iPath) {
  TGlowOutput output;
  output.BeginPackage(true);
  output.WriteQualifiedCommand(GlowCommand{GlowCommandType_GetDirectory}, iPath);
  return output.FinishPackage();
}

bool TEmberProviderPeer::Accept() {
  // Bytes left from an earlier connection would otherwise become the start of the new one's first
  // frame.
  fPending.clear();
  return fPeer.Accept();
}

QByteArray TEmberProviderPeer::NextFrame() {
  // One read may bring two frames; the second stays in fPending and the next call returns it
  // without receiving.
  if (!fPending.contains('\xFF'))
    fPending += fPeer.ReceiveUntil([&](const QByteArray& iData) { return (fPending + iData).contains('\xFF'); });
  const qsizetype end = fPending.indexOf('\xFF');
  if (end < 0) return {};
  const QByteArray frame = fPending.left(end + 1);
  fPending.remove(0, end + 1);
  return frame;
}

bool TEmberProviderPeer::ServeConsole(std::int64_t iFader, double iGain) {
  if (NextFrame() != DirectoryRequest({})) return false;
  if (!Send(ProviderNode({1}, "console"))) return false;
  if (NextFrame() != DirectoryRequest({1})) return false;
  return Send(ProviderParameter({1, 1}, "fader1", IntegerValue(iFader)) +
              ProviderParameter({1, 2}, "gain", RealValue(iGain)));
}
