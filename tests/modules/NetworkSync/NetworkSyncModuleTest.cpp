/*
 * Feeds hand-written datagrams straight into the module's HandleUDPRead and compares what comes
 * out with a table of expectations. StartModule writes the settings, initializes the instance and
 * attaches one observer to the instance and one to its remote controller; the table test adds a
 * third on the module. Seen turns what an observer recorded into text once the message queues are
 * idle. The order inside a case matters: start, set the on-air state, drain and clear, deliver the
 * datagram, then compare.
 */
#include "Classes/Instance/TInstanceTest.h"

#include "modules/NetworkSync/SyncSenderID.h"
#include "modules/NetworkSync/TNetworkSyncModule.h"

#include "Classes/Base/OSUtils.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Objects/TRecordingObserver.h"

#include <QDir>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

const QString kModuleTestCategory = QStringLiteral("NetworkSync");

// Holds the two observers that belong to the current instance. Both are replaced on each
// StartModule call, so a table case starts with empty recordings.
class NetworkSyncModule : public TInstanceTest {
protected:
  void TearDown() override {
    // The observers' queues go before the instances' dispatchers.
    fInstanceMessages.reset();
    fCommands.reset();
    TInstanceTest::TearDown();
  }

  // An instance with the module, UDP off (the datagrams are handed to the module by the test).
  Ref<TNetworkSyncModule> StartModule(bool iOnAirSync, int iGroup, const QStringList& iPrefixes) {
    CreateInstance({&TNetworkSyncModule::ClassInfo()});
    QDir().mkpath(TempPath("config"));
    const Ref<IConfiguration> config = fInstance->GetConfig();
    // All settings have to be written before Initialize below, since the module is expected to run
    // with them from then on.
    config->WriteOnOff(kModuleTestCategory, QStringLiteral("UDP"), QStringLiteral("Enabled"), false);
    config->WriteOnOff(kModuleTestCategory, QStringLiteral("OnAirSync"), QStringLiteral("Enabled"), iOnAirSync);
    config->WriteString(kModuleTestCategory, QStringLiteral("OnAirSync"), QStringLiteral("ClientID"), QStringLiteral("B"));
    config->WriteInteger(kModuleTestCategory, QStringLiteral("OnAirSync"), QStringLiteral("GroupID"), iGroup);
    // The cases share the root folder.
    config->EraseSection(kModuleTestCategory, QStringLiteral("Commands"));
    // The keys are numbered from 0 without a gap, because the module stops reading at the first
    // missing number. The table's list becomes IncomingPrefix0=STUDIO2, IncomingPrefix1=NET and
    // IncomingPrefix2=NET STUDIO2. An empty list writes no key at all, which after the erase
    // leaves the module without prefixes.
    for (int i = 0; i < iPrefixes.size(); ++i)
      config->WriteString(kModuleTestCategory, QStringLiteral("Commands"), QStringLiteral("IncomingPrefix") + QString::number(i),
                          iPrefixes[i]);
    fInstance->Initialize();
    // CreateInstance was given this one module class, so the module is item 0.
    const Ref<TNetworkSyncModule> module = Supports<TNetworkSyncModule>(fInstance->GetModules()->GetItem(0));
    // Attached after Initialize, so messages sent during start-up are not recorded.
    fInstanceMessages = std::make_unique<TRecordingObserver>(fInstance);
    Supports<IObservable>(fInstance)->AddObserver(fInstanceMessages->Handle());
    fCommands = std::make_unique<TRecordingObserver>(fInstance);
    fInstance->GetRemoteController()->AddObserver(fCommands->Handle());
    return module;
  }

  // Every message of that type the observer saw, its data joined by "|".
  static QStringList Seen(const TRecordingObserver& iObserver, const QString& iType) {
    // Messages pass through a queue, so the recording is complete only once it is idle. EXPECT is
    // used because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(WaitUntilMessagesIdle());
    QStringList result;
    for (const TRecordedMessage& message : iObserver.Messages())
      if (message.MessageType == iType) {
        // The values false and "NETWORKSYNC" become "false|NETWORKSYNC", while true with an empty
        // source becomes "true|". A value with no text form appears as "<object>", so the number
        // of fields still shows.
        QStringList data;
        for (const QVariant& value : message.Data)
          data.append(value.canConvert<QString>() ? value.toString() : QStringLiteral("<object>"));
        result.append(data.join(u'|'));
      }
    return result;
  }

  std::unique_ptr<TRecordingObserver> fInstanceMessages;
  std::unique_ptr<TRecordingObserver> fCommands;
};

// Pastes iData in as raw JSON and escapes nothing, so a case can pass an array or a malformed
// value. A null iData leaves the "Data" key out altogether, which differs from "{}". The default
// sender must not equal SyncSenderID(), or the module would drop the datagram as its own.
QByteArray Datagram(const char* iType, const char* iData, const QString& iSender = QStringLiteral("{other}")) {
  QByteArray text = "{\"Type\":\"" + QByteArray(iType) + "\",\"Sender\":\"" + iSender.toUtf8() + "\"";
  if (iData) text += ",\"Data\":" + QByteArray(iData);
  return text + "}";
}

// One row: the settings, the state before, the datagram, and the three outcomes expected from it.
struct TReceiveCase {
  const char* Name;
  bool OnAirSync;
  int Group;
  QStringList Prefixes;
  // Chosen so that obeying would be visible: a status can only take off air an instance that is
  // on, and a request can only put on air one that is off.
  bool OnAirBefore;
  QByteArray Datagram;
  // How many "MESSAGE_RECEIVED" the module announces.
  int Announced;
  // The instance's "INSTANCE_ONAIRCHANGE" data ("true|" or "false|NETWORKSYNC"), or empty.
  QString OnAirChange;
  // The commands the remote controller sends, joined by ";".
  QString Executed;
};

// Announcing and obeying are separate. A JSON object from another sender is announced once even
// when sync is off, the group differs or the type is unknown; the module's own sender, text that
// is no JSON and a JSON array are not announced. Obeying also needs sync on and a matching group
// for the on-air types, but only a matching prefix for EXECUTE.
TEST_F(NetworkSyncModule, ReceivedDatagramsAreAnnouncedAndObeyedAsTheSettingsSay) {
  // The order is part of the test. "NET" stands before "NET STUDIO2", so "NET STUDIO2 SYSTEMLOG y"
  // loses only "NET " and runs as "STUDIO2 SYSTEMLOG y". The remainder is not matched again,
  // although it starts with another prefix.
  const QStringList prefixes{QStringLiteral("STUDIO2"), QStringLiteral("NET"), QStringLiteral("NET STUDIO2")};
  const TReceiveCase cases[] = {
      {"own sender", true, 1, prefixes, true, Datagram("ONAIR_STATUS", "{\"Group\":1}", SyncSenderID()), 0, "", ""},
      {"status of the group", true, 1, prefixes, true, Datagram("ONAIR_STATUS", "{\"Group\":1,\"Client\":\"X\"}"), 1,
       "false|NETWORKSYNC", ""},
      {"no Data", true, 1, prefixes, true, Datagram("ONAIR_STATUS", nullptr), 1, "", ""},
      {"no Group counts as group 0", true, 0, prefixes, true, Datagram("ONAIR_STATUS", "{}"), 1,
       "false|NETWORKSYNC", ""},
      {"no Group is not group 1", true, 1, prefixes, true, Datagram("ONAIR_STATUS", "{}"), 1, "", ""},
      {"other group", true, 1, prefixes, true, Datagram("ONAIR_STATUS", "{\"Group\":2}"), 1, "", ""},
      {"request for this client", true, 1, prefixes, false,
       Datagram("ONAIR_REQUEST", "{\"Group\":1,\"Client\":\"B\"}"), 1, "true|", ""},
      {"request for the client in other case", true, 1, prefixes, false,
       Datagram("ONAIR_REQUEST", "{\"Group\":1,\"Client\":\"b\"}"), 1, "", ""},
      {"request of another group", true, 1, prefixes, false,
       Datagram("ONAIR_REQUEST", "{\"Group\":3,\"Client\":\"B\"}"), 1, "", ""},
      {"sync off: status", false, 1, prefixes, true, Datagram("ONAIR_STATUS", "{\"Group\":1}"), 1, "", ""},
      {"sync off: request", false, 1, prefixes, false, Datagram("ONAIR_REQUEST", "{\"Group\":1,\"Client\":\"B\"}"),
       1, "", ""},
      {"command with a prefix", false, 1, prefixes, false,
       Datagram("EXECUTE", "{\"Command\":\"STUDIO2 SYSTEMLOG x\"}"), 1, "", "SYSTEMLOG x"},
      {"prefix without a blank", true, 1, prefixes, false, Datagram("EXECUTE", "{\"Command\":\"STUDIO2SYSTEMLOG x\"}"),
       1, "", ""},
      {"prefix alone", true, 1, prefixes, false, Datagram("EXECUTE", "{\"Command\":\"STUDIO2\"}"), 1, "", ""},
      {"prefix in other case", true, 1, prefixes, false, Datagram("EXECUTE", "{\"Command\":\"studio2 ON AIR\"}"), 1,
       "", ""},
      {"first matching prefix only", true, 1, prefixes, false,
       Datagram("EXECUTE", "{\"Command\":\"NET STUDIO2 SYSTEMLOG y\"}"), 1, "", "STUDIO2 SYSTEMLOG y"},
      {"no incoming prefixes", true, 1, {}, false, Datagram("EXECUTE", "{\"Command\":\"STUDIO2 SYSTEMLOG x\"}"), 1,
       "", ""},
      {"message of another type", true, 1, prefixes, false, Datagram("PLAYLIST_CHANGE", "{\"ID\":5}"), 1, "", ""},
      {"no JSON", true, 1, prefixes, true, "ONAIR_STATUS", 0, "", ""},
      {"a JSON array", true, 1, prefixes, true, "[{\"Type\":\"ONAIR_STATUS\",\"Data\":{}}]", 0, "", ""},
      {"Data not an object", true, 1, prefixes, true, Datagram("ONAIR_STATUS", "[1]"), 1, "", ""},
  };
  for (const TReceiveCase& c : cases) {
    // Names the case in failure messages, as all cases share the same checks.
    SCOPED_TRACE(c.Name);
    const Ref<TNetworkSyncModule> module = StartModule(c.OnAirSync, c.Group, c.Prefixes);
    // Local to the case, so it is taken off the module again at the end of the loop body, before
    // it is destroyed.
    TRecordingObserver announced(fInstance);
    module->AddObserver(announced.Handle());
    fInstance->SetOnAir(c.OnAirBefore);
    // SetOnAir can itself cause an INSTANCE_ONAIRCHANGE. It has to arrive before the Clear below,
    // or it would be counted as an effect of the datagram.
    ASSERT_TRUE(WaitUntilMessagesIdle());
    fInstanceMessages->Clear();
    module->HandleUDPRead(c.Datagram);
    EXPECT_EQ(Seen(announced, QStringLiteral("MESSAGE_RECEIVED")).size(), c.Announced);
    // The part after "|" tells the source: a status takes the instance off air with NETWORKSYNC as
    // source, while a request puts it on air with an empty one.
    EXPECT_EQ(Seen(*fInstanceMessages, QStringLiteral("INSTANCE_ONAIRCHANGE")).join(u';'), c.OnAirChange);
    EXPECT_EQ(Seen(*fCommands, QStringLiteral("EXECUTE")).join(u';'), c.Executed);
    module->RemoveObserver(announced.Handle());
  }
}

// Leaves out IncomingPrefix1, the client ID, the outgoing prefix and the port, to show where
// reading stops and which defaults step in.
TEST_F(NetworkSyncModule, IncomingPrefixesEndAtTheFirstGapAndTheClientIDDefaultsToTheComputerName) {
  CreateInstance({&TNetworkSyncModule::ClassInfo()});
  QDir().mkpath(TempPath("config"));
  const Ref<IConfiguration> config = fInstance->GetConfig();
  config->WriteOnOff(kModuleTestCategory, QStringLiteral("UDP"), QStringLiteral("Enabled"), false);
  config->WriteString(kModuleTestCategory, QStringLiteral("Commands"), QStringLiteral("IncomingPrefix0"), QStringLiteral("A"));
  config->WriteString(kModuleTestCategory, QStringLiteral("Commands"), QStringLiteral("IncomingPrefix2"), QStringLiteral("C"));
  fInstance->Initialize();
  const Ref<TNetworkSyncModule> module = Supports<TNetworkSyncModule>(fInstance->GetModules()->GetItem(0));
  // Only "A" counts: number 1 is missing, so "C" under number 2 is never reached.
  EXPECT_EQ(module->GetCommandPrefixIncoming()->GetCount(), 1);
  EXPECT_EQ(module->GetCommandPrefixIncoming()->GetItem(0), QStringLiteral("A"));
  EXPECT_EQ(module->GetOnAirSyncClientID(), GetLocalComputerName());
  EXPECT_EQ(module->GetCommandPrefixOutgoing(), QStringLiteral("NETWORK"));
  EXPECT_EQ(module->GetUDPPort(), 9393);
}

}  // namespace
