#include "TEncoderTest.h"

#include "modules/Encoder/IEncoderConnectionList.h"
#include "modules/Encoder/TIcecastEncoderConnection.h"
#include "modules/Encoder/TShoutcastEncoderConnection.h"
#include "THeldRequestServer.h"

#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>

using EncoderTeardown = TEncoderTest;

// A connection freed while its listener count is in flight, by a list that holds the lock the
// connection's threads take: the request's answer comes while the freeing thread holds the lock
// and waits for those threads. The freeing ends, and the encoder goes on (the program ends).
TEST_F(EncoderTeardown, AConnectionFreedWhileItsListenerCountIsInFlightEnds) {
  struct TCase {
    const char* Kind;
    bool ClearList;  // else the one connection is deleted
  };
  const TCase cases[] = {{"Shoutcast", true}, {"Shoutcast", false}, {"Icecast", true}, {"Icecast", false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Kind) + (c.ClearList ? " cleared" : " deleted"));
    THeldRequestServer server;
    const Ref<IEncoderConnectionList> connections = fEncoder->GetConnections();
    {
      Ref<TBaseShoutcastEncoderConnection> connection;
      if (QLatin1String(c.Kind) == QLatin1String("Icecast"))
        connection = MakeRef<TIcecastEncoderConnection>(Ref<IInstanceData>(fInstance));
      else
        connection = MakeRef<TShoutcastEncoderConnection>(Ref<IInstanceData>(fInstance));
      connection->SetHostname(QStringLiteral("127.0.0.1"));
      connection->SetPort(server.Port());
      connection->SetNoStreaming(true);
      connections->Add(Ref<IInterface>(connection));
      connection->SetActive(true);
    }
    ASSERT_TRUE(server.AwaitRequests(1));
    const Ref<IMutex> lock = fEncoder->Mutex();
    auto freed = std::async(std::launch::async, [&] {
      if (c.ClearList)
        connections->Clear();
      else
        connections->Delete(0);
    });
    // The answer comes once the freeing holds the lock.
    while (!lock->IsLocked() && freed.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
      QThread::msleep(1);
    server.Release();
    if (freed.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
      ADD_FAILURE() << "The connection's threads and the list wait for each other";
      std::_Exit(1);
    }
    EXPECT_EQ(connections->GetCount(), 0);
  }
}
