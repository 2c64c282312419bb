#pragma once

#include "TDHDConsolePeer.h"

#include "Classes/Instance/TInstanceTest.h"

#include "modules/DHD/TDHDRemote.h"

#include <functional>

// DHD remotes of an instance without playout in its remote list; the first one started runs and is
// connected to the test's console peer.
class TDHDGuiTest : public TInstanceTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // A new remote in the list, set up by iConfigure; iStart runs it on the peer and reads the
  // iInitCount packets it sends after the connect.
  Ref<TDHDRemote> AddRemote(const std::function<void(TDHDRemote&)>& iConfigure, bool iStart = false,
                            int iInitCount = 0);
  // What the started remote sent up to now, read up to the peer's marker.
  QStringList Sent();
  // Runs the message pumps until iDone holds (a minute of real time is the safety net).
  static bool WaitFor(const std::function<bool()>& iDone);

  TDHDConsolePeer fPeer;
  Ref<TDHDRemote> fStarted;
};
