#include "TEncoderTest.h"

#include "modules/Encoder/IEncoderConnectionList.h"
#include "modules/Encoder/TEncoderRESTPlugin.h"
#include "modules/Encoder/TShoutcastEncoderConnection.h"
#include "THeldRequestServer.h"

#include <gtest/gtest.h>

#include <string>

using EncoderStalledPeer = TEncoderTest;

// A server that stops answering its title and listener requests holds only the connection's own
// threads: while both requests hang, the encoder's lock is free, its messages are handled, its
// commands carried out, its REST endpoints answered, and the titles set meanwhile collapse into the
// latest.
TEST_F(EncoderStalledPeer, AServerThatStopsAnsweringDelaysNothingElse) {
  THeldRequestServer server;
  const Ref<IEncoderConnectionList> connections = fEncoder->GetConnections();
  const auto connection = MakeRef<TShoutcastEncoderConnection>(Ref<IInstanceData>(fInstance));
  connection->SetHostname(QStringLiteral("127.0.0.1"));
  connection->SetPort(server.Port());
  connection->SetNoStreaming(true);
  connections->Add(Ref<IInterface>(connection));
  connection->SetActive(true);
  ASSERT_TRUE(server.AwaitRequests(1));
  connection->SetStreamTitle(QStringLiteral("First"), true);
  ASSERT_TRUE(server.AwaitRequests(2));
  for (const char* title : {"Second", "Third"}) connection->SetStreamTitle(QString::fromLatin1(title), true);
  EXPECT_TRUE(WaitUntilMessagesIdle());
  const Ref<IMutex> lock = fEncoder->Mutex();
  ASSERT_TRUE(lock->TryLock());
  lock->Unlock();
  EXPECT_EQ(fEncoder->GetListeners(), 0);
  Execute(QStringLiteral("ENCODER LOCALOUTPUT OFF"));
  EXPECT_FALSE(fEncoder->GetLocalOutputEnabled());
  EXPECT_EQ(connection->GetState(), ecsConnected);
  const auto plugin = MakeRef<TEncoderRESTPlugin>(Ref<IInstanceData>(fInstance));
  EXPECT_EQ(EndpointAnswer(*plugin, "GET", "/encoder/listeners"), "0");
  EXPECT_EQ(EndpointAnswer(*plugin, "GET", "/encoder/connection/0/connected"), "true");
  EXPECT_TRUE(EndpointAnswer(*plugin, "GET", "/encoder/summary").contains(R"("Connected":true)"));
  EXPECT_EQ(EndpointAnswer(*plugin, "POST", "/encoder/streamtitle", "title=Third\nimmediately=1"), R"("ok")");
  // The first title and count answered: the latest title follows, the one between is dropped. The
  // next listener count may come before it.
  server.Release();
  EXPECT_NE(server.Targets()[1].find("song=First"), std::string::npos) << server.Targets()[1];
  std::string nextTitle;
  for (int count = 3; nextTitle.empty(); ++count) {
    ASSERT_TRUE(server.AwaitRequests(count));
    const std::string target = server.Targets()[std::size_t(count - 1)];
    if (target.find("song=") != std::string::npos) nextTitle = target;
  }
  EXPECT_NE(nextTitle.find("song=Third"), std::string::npos) << nextTitle;
  connection->SetActive(false);
  connections->Clear();
}
