/*
 * Exchanges real datagrams between the module and a TDatagramInbox that share one port on the
 * loopback broadcast address. The first test performs actions on the instance and reads from the
 * inbox what the module sent, then sends a datagram the other way and waits for the instance's
 * observer to see it. The second test changes the port and switches UDP off and on. The inbox must
 * be open before StartModule, because its port goes into the module's settings.
 */
#include "TDatagramInbox.h"

#include "Classes/Instance/TInstanceTest.h"

#include "modules/NetworkSync/SyncSenderID.h"
#include "modules/NetworkSync/TNetworkSyncModule.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Instance/InstanceMessages.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Objects/TRecordingObserver.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include <QDir>

#include <gtest/gtest.h>

namespace {

const QString kSocketTestCategory = QStringLiteral("NetworkSync");

class NetworkSyncSocketIntegration : public TInstanceTest {
protected:
  // An instance on the inbox's port, broadcasting on the loopback network: client "A" of group 1,
  // default client "B".
  Ref<TNetworkSyncModule> StartModule(int iPort) {
    CreateInstance({&TNetworkSyncModule::ClassInfo()});
    QDir().mkpath(TempPath("config"));
    const Ref<IConfiguration> config = fInstance->GetConfig();
    // The module gets the port the inbox is already bound to, so a broadcast to that port reaches
    // both sockets.
    config->WriteInteger(kSocketTestCategory, QStringLiteral("UDP"), QStringLiteral("Port"), iPort);
    config->WriteString(kSocketTestCategory, QStringLiteral("UDP"), QStringLiteral("BroadcastAddress"),
                        QStringLiteral("127.255.255.255"));
    config->WriteOnOff(kSocketTestCategory, QStringLiteral("OnAirSync"), QStringLiteral("Enabled"), true);
    config->WriteString(kSocketTestCategory, QStringLiteral("OnAirSync"), QStringLiteral("ClientID"), QStringLiteral("A"));
    config->WriteInteger(kSocketTestCategory, QStringLiteral("OnAirSync"), QStringLiteral("GroupID"), 1);
    // The client asked to take over when this instance goes off air by itself; it appears as
    // "Client":"B" in the ONAIR_REQUEST case.
    config->WriteString(kSocketTestCategory, QStringLiteral("OnAirSync"), QStringLiteral("DefaultClientID"),
                        QStringLiteral("B"));
    // The socket is open when this returns; the tests check BoundUDPPort right afterwards.
    fInstance->Initialize();
    return Supports<TNetworkSyncModule>(fInstance->GetModules()->GetItem(0));
  }
};

// The next datagram that the test did not send itself.
QByteArray NextFromProgram(TDatagramInbox& iInbox) {
  // A broadcast on the shared port also comes back to the inbox that sent it, and the quoted
  // sender "{test}" marks those. An empty result means that Next gave up waiting; it has to be
  // passed on, or the loop would start another wait.
  for (;;) {
    const QByteArray datagram = iInbox.Next();
    if (datagram.isEmpty() || !datagram.contains("\"{test}\"")) return datagram;
  }
}

// One action on the instance and the datagram it should cause. The action gets the instance as an
// argument, so the table can be built without capturing the fixture.
struct TSendCase {
  const char* Name;
  std::function<void(const Ref<TInstanceData>&)> Action;
  // The datagram's "Type" and "Data" as compact JSON; empty when nothing is sent.
  const char* Type;
  // Compared as text, so the keys must stand in the order AsJSon writes them, "Client" before
  // "Group".
  const char* Data;
};

TEST_F(NetworkSyncSocketIntegration, OnAirChangesCommandsAndMessagesGoOutAsOneJSONObjectPerDatagram) {
  TDatagramInbox inbox;
  ASSERT_NE(inbox.Port(), 0);
  const Ref<TNetworkSyncModule> module = StartModule(inbox.Port());
  // If the module had bound another port, every case below would only fail after the inbox's long
  // wait.
  ASSERT_EQ(module->BoundUDPPort(), inbox.Port());
  TRecordingObserver instanceMessages(fInstance);
  Supports<IObservable>(fInstance)->AddObserver(instanceMessages.Handle());
  // Wraps a command text as an action. Keeping the bare pointer is fine because the texts are
  // string literals, which live as long as the program.
  const auto execute = [](const char* iCommand) {
    return [iCommand](const Ref<TInstanceData>& iInstance) {
      iInstance->GetRemoteController()->ExecuteCommand(QString::fromUtf8(iCommand));
    };
  };
  // The cases run in order on one instance, and each on-air case relies on the state left by the
  // one before: on, off, on, then off with NETWORKSYNC as source. Only the first switch-off sends
  // a request; if the second did too, a hand-over between stations would bounce back.
  const TSendCase cases[] = {
      {"forwarded command, non-ASCII escaped", execute("NETWORK STUDIO2 SYSTEMLOG \xC3\x84"), "EXECUTE",
       R"({"Command":"STUDIO2 SYSTEMLOG \u00c4"})"},
      {"prefix without a blank", execute("NETWORKSYSTEMLOG x"), nullptr, nullptr},
      {"prefix in other case", execute("network SYSTEMLOG x"), nullptr, nullptr},
      {"going on air", [](const Ref<TInstanceData>& i) { i->SetOnAir(true); }, "ONAIR_STATUS",
       R"({"Client":"A","Group":1})"},
      {"going off air alone asks the default client",
       [](const Ref<TInstanceData>& i) { i->SetOnAir(false); }, "ONAIR_REQUEST", R"({"Client":"B","Group":1})"},
      {"on air again", [](const Ref<TInstanceData>& i) { i->SetOnAir(true); }, "ONAIR_STATUS",
       R"({"Client":"A","Group":1})"},
      {"taken off air by another member asks nobody",
       [](const Ref<TInstanceData>& i) { i->SetOnAirEx(false, QStringLiteral("NETWORKSYNC")); }, nullptr, nullptr},
      {"a message of the instance",
       [](const Ref<TInstanceData>& i) {
         const Ref<IPersistentObject> data = CreatePersistentObject();
         data->SetString(QStringLiteral("Playlist"), QStringLiteral("Morning"));
         i->SendNetworkMessage(QStringLiteral("PLAYLIST_CHANGE"), data);
       },
       "PLAYLIST_CHANGE", R"({"Playlist":"Morning"})"},
      {"a message without data", [](const Ref<TInstanceData>& i) { i->SendNetworkMessage(QStringLiteral("PING"), {}); },
       "PING", "{}"},
  };
  for (const TSendCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Action(fInstance);
    ASSERT_TRUE(WaitUntilMessagesIdle());
    if (!c.Type) continue;
    // A case that sends nothing is shown by the next datagram being the next case's.
    const QByteArray datagram = NextFromProgram(inbox);
    ASSERT_FALSE(datagram.isEmpty());
    // The letter in the first case is C3 84 in UTF-8 and must travel as an ASCII escape instead.
    // The cast matters where char is signed: C3 would then be negative and pass the comparison.
    for (const char byte : datagram) EXPECT_LT(static_cast<unsigned char>(byte), 0x80);
    EXPECT_FALSE(datagram.contains('\n'));
    const Ref<IPersistentObject> message = JSONBytesToPersistentStorage(datagram)->AsObject();
    // Exactly "Type", "Sender" and "Data". The PING case passes no data, yet its datagram still
    // carries "Data" as an empty object.
    EXPECT_EQ(message->GetCount(), 3);
    EXPECT_EQ(message->FindString(QStringLiteral("Type"), {}), QString::fromLatin1(c.Type));
    EXPECT_EQ(message->FindString(QStringLiteral("Sender"), {}), SyncSenderID());
    EXPECT_EQ(SyncSenderID().size(), 38);
    Ref<IPersistentObject> data;
    ASSERT_TRUE(message->FindObject(QStringLiteral("Data"), data));
    EXPECT_EQ(data->AsJSon(false, true), QString::fromLatin1(c.Data));
    // The one EXECUTE case that sends holds the non-ASCII letter. The raw bytes are searched
    // because the parsed message no longer shows how the letter was written.
    if (QByteArray(c.Type) == "EXECUTE") {
      EXPECT_TRUE(datagram.contains(R"(\u00c4)")) << datagram.constData();
    }
  }

  // Another process's message reaches the instance's observers; the module's own datagrams,
  // which reached its socket too, never did.
  // The message may arrive after the instance's observer last went idle: wait for it.
  std::mutex receivedLock;
  // The callback below may run while the test waits, so the list is touched only under the lock
  // and each addition wakes the waiter.
  std::condition_variable receivedChanged;
  QStringList received;
  instanceMessages.SetOnMessage([&](const TRecordedMessage& iMessage) {
    // Data holds the type, the sender and the message's data, in that order. Messages with an
    // empty sender are passed over, so only those that name one are collected.
    if (iMessage.MessageType != QLatin1String("NETWORKMSG") || iMessage.Data[1].toString().isEmpty()) return;
    const Ref<IPersistentStorage> data = iMessage.Data[2].value<Ref<IPersistentStorage>>();
    std::lock_guard lock(receivedLock);
    // Here AsJSon leaves the letter as it is, while the case loop asks for the escaped form; the
    // expected text below therefore holds the letter itself.
    received.append(iMessage.Data[0].toString() + u'|' + iMessage.Data[1].toString() + u'|' +
                    (data ? data->AsJSon(false, false) : QString()));
    receivedChanged.notify_all();
  });
  inbox.Send("127.255.255.255", inbox.Port(), R"({"Type":"HELLO","Sender":"{test}","Data":{"Studio":"\u00c4"}})");
  {
    std::unique_lock lock(receivedLock);
    // The condition is checked before waiting, so a message that has already arrived is not
    // missed. After a timeout the test goes on and fails at the comparison with an empty list.
    receivedChanged.wait_for(lock, std::chrono::minutes(1), [&] { return !received.isEmpty(); });
  }
  // Gives further messages time to arrive, so that the comparison with a one-element list also
  // proves there were no others. The lock is released first, because the callback needs it to
  // finish.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  std::lock_guard lock(receivedLock);
  EXPECT_EQ(received, QStringList{QString::fromUtf8("HELLO|{test}|{\"Studio\":\"\xC3\x84\"}")});
}

TEST_F(NetworkSyncSocketIntegration, APortBeyondTheRangeIsRefusedAndTheSocketKeepsItsPort) {
  TDatagramInbox inbox;
  const Ref<TNetworkSyncModule> module = StartModule(inbox.Port());
  // The highest UDP port is 65535. The refused value must change neither the setting nor the open
  // socket, which the next two checks show separately.
  EXPECT_THROW(module->SetUDPPort(70000), Exception);
  EXPECT_EQ(module->GetUDPPort(), inbox.Port());
  EXPECT_EQ(module->BoundUDPPort(), inbox.Port());
  // Closes the socket, so the bound port reads 0; switching UDP on again must return to the
  // configured port.
  module->SetUDPEnabled(false);
  EXPECT_EQ(module->BoundUDPPort(), 0);
  // Sending with UDP off does nothing and reports nothing.
  EXPECT_NO_THROW(module->BroadcastMessage(QStringLiteral("PING"), {}));
  module->SetUDPEnabled(true);
  EXPECT_EQ(module->BoundUDPPort(), inbox.Port());
}

}  // namespace
