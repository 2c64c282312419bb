/*
 * Puts DHD remotes into a test instance and, on request, connects one to the loopback console
 * peer. Sent then reads that remote's traffic up to a marker packet, so it needs a remote added
 * with iStart.
 */
#include "TDHDGuiTest.h"

#include "Classes/Instance/IRemoteController.h"
#include "Classes/Objects/TMessageActivity.h"

#include <QCoreApplication>

#include <chrono>
#include <thread>

void TDHDGuiTest::SetUp() {
  TInstanceTest::SetUp();
  CreateInstance();
}

void TDHDGuiTest::TearDown() {
  // The fixture's reference goes before the base class tears the instance down.
  fStarted = {};
  TInstanceTest::TearDown();
}

Ref<TDHDRemote> TDHDGuiTest::AddRemote(const std::function<void(TDHDRemote&)>& iConfigure, bool iStart,
                                       int iInitCount) {
  const auto remote = MakeRef<TDHDRemote>(fInstance);
  if (iConfigure) iConfigure(*remote);
  fInstance->GetRemoteController()->Add(Ref<IInterface>(remote));
  if (iStart) {
    remote->SetHostname(QStringLiteral("127.0.0.1"));
    remote->SetTCPPort(fPeer.Port());
    remote->SetActive(true);
    EXPECT_TRUE(fPeer.Accept());
    // Reading the packets sent on connecting keeps them out of the first result of Sent.
    EXPECT_EQ(fPeer.Packets(iInitCount).size(), iInitCount);
    fStarted = remote;
  }
  return remote;
}

QStringList TDHDGuiTest::Sent() {
  // Pending messages may still send packets; they have to go out ahead of the marker to be
  // counted.
  EXPECT_TRUE(WaitUntilMessagesIdle());
  const TDHDPacket marker = TDHDConsolePeer::Logic(TDHDConsolePeer::kMarkerLogic, true);
  fStarted->SendPacket(marker.ID, marker.Data);
  return fPeer.PacketsUntilMarker();
}

bool TDHDGuiTest::WaitFor(const std::function<bool()>& iDone) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!iDone()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    WaitUntilMessagesIdle();
    QCoreApplication::processEvents();
    // What is awaited comes from another thread (the link's receive poll): no busy spinning.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
