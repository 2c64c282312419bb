#pragma once

#include "TLoopbackPeer.h"

#include "Classes/EmberPlus/GlowTypes.h"

#include <QByteArray>

// An Ember+ provider on loopback with the tree of node 1 "console" holding the parameters
// 1 "fader1" (integer) and 2 "gain" (real). Waits are bounded by the loopback peer's.
class TEmberProviderPeer {
public:
  int Port() const { return fPeer.Port(); }
  bool Accept();
  // The next whole frame the consumer sent; empty when the connection ended first.
  QByteArray NextFrame();
  bool Send(const QByteArray& iFrames) { return fPeer.Send(iFrames); }
  void CloseConnection() { fPeer.CloseConnection(); }
  // Answers the directory requests of the root and of the console node with the tree, the fader
  // at iFader and the gain at iGain. Whether the consumer asked as expected.
  bool ServeConsole(std::int64_t iFader, double iGain);

private:
  TLoopbackPeer fPeer;
  QByteArray fPending;
};

// The frame of a directory request for the node at iPath.
QByteArray DirectoryRequest(const GlowPath& iPath);
