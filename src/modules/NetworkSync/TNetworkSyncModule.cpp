/*
 * Links the instance and its remote controller with other processes over a UDP socket. A datagram
 * goes from the socket's reader to the message queue, then through DoProcessMessage and
 * HandleUDPRead to HandleNetworkMessage, which acts on the instance or the controller. In the
 * other direction, observed on-air changes and commands arrive on the same queue and leave through
 * BroadcastMessage. Setters record change bits, from which IncUpdateState reopens the socket or
 * declares the forwarded command again. Initialize creates the socket, so nothing is sent before
 * it or after Finalize.
 */
#include "modules/NetworkSync/TNetworkSyncModule.h"

#include "modules/NetworkSync/SyncSenderID.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/OSUtils.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/InstanceMessages.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Net/TUDPSocket.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/IMessageDispatcher.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TDefaultMessageQueue.h"

namespace {

const QString kCategory = QStringLiteral("NetworkSync");
const QString kUDPSection = QStringLiteral("UDP");
const QString kOnAirSyncSection = QStringLiteral("OnAirSync");
const QString kCommandsSection = QStringLiteral("Commands");
const QString kIncomingPrefixKey = QStringLiteral("IncomingPrefix");
// The source of on-air changes that another member of the group caused.
const QString kNetworkSyncSource = QStringLiteral("NETWORKSYNC");
// What the socket's reader posts to the module's queue.
const QString kDatagramMessage = QStringLiteral("NETWORKSYNC_DATAGRAM");
// Datagrams waiting for the queue; a flood beyond them is dropped at the socket.
constexpr int kMaxWaitingDatagrams = 256;

// The text after "<prefix> " when iText begins with it (case-sensitive), else a null text.
QString AfterPrefix(const QString& iText, const QString& iPrefix) {
  // The size test comes before the index, so the character after the prefix exists when it is
  // read. With prefix "NETWORK", "NETWORK PLAY" gives "PLAY" and "NETWORKS PLAY" gives null.
  // "NETWORK " gives an empty but non-null text, which still counts as a match, so callers must
  // test isNull, not isEmpty.
  if (iPrefix.isEmpty() || iText.size() <= iPrefix.size() || !iText.startsWith(iPrefix) ||
      iText[iPrefix.size()] != u' ')
    return {};
  return iText.mid(iPrefix.size() + 1);
}

}  // namespace

const TInstanceObjectClass& TNetworkSyncModule::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TNetworkSyncModule, TModule>(
      QStringLiteral("TNetworkSyncModule"), {ClassIDAttribute(QStringLiteral("NetworkSync")),
                                             ClassDescriptionAttribute(QStringLiteral("Network Synchronization"))});
  return info;
}

TNetworkSyncModule::TNetworkSyncModule(const Ref<IInstanceData>& iInstance)
    : TModule(iInstance), fCommandPrefixIncoming(MakeRef<TStringsAdapter>()) {
  // Called for its effect: the ID exists before the first datagram is sent or compared.
  SyncSenderID();
}

// Defined here, where TUDPSocket is a complete type; the header only declares it, and the
// unique_ptr could not delete it there.
TNetworkSyncModule::~TNetworkSyncModule() = default;

std::unique_ptr<TMessageQueue> TNetworkSyncModule::CreateMessageQueue() {
  return std::make_unique<TDefaultMessageQueue>(Instance(), false, ClassType().Name());
}

void TNetworkSyncModule::Initialize() {
  TModule::Initialize();
  // Handle and dispatcher are captured by value, so the reader touches nothing of the module but
  // the atomic counter.
  const TMessageHandle handle = GetMessageHandle();
  const Ref<IMessageDispatcher> dispatcher = Instance()->GetMessageDispatcher();
  // The reader only posts: the datagrams are handled one at a time on the module's queue. The
  // socket goes before the module, so the reader never outlives the counter.
  fUDPServer = std::make_unique<TUDPSocket>(
      QStringLiteral("NetworkSync"), [this, dispatcher, handle](const QByteArray& iDatagram, const QString&) {
        // fetch_add returns the count before the addition: 255 lets the 256th datagram in, 256
        // takes the step back and drops it. Counting has to come before posting, or the queue
        // could handle the datagram and subtract it before it was added.
        if (fWaitingDatagrams.fetch_add(1) >= kMaxWaitingDatagrams) {
          fWaitingDatagrams.fetch_sub(1);
          return;
        }
        // A datagram that was not posted never reaches DoProcessMessage, so its place is given
        // back here; otherwise such failures would use up the limit for good.
        if (!dispatcher->PostMessage(handle, MakeRef<TBaseMessage>(kDatagramMessage, QVariantList{iDatagram}, 0)))
          fWaitingDatagrams.fetch_sub(1);
      });
  BeginUpdate();
  try {
    // Without a configuration the defaults from the class declaration stay: UDP on, port 9393,
    // outgoing prefix "NETWORK" and no incoming prefixes.
    if (const Ref<IConfiguration> config = Instance()->GetConfig()) {
      fUDPEnabled = config->ReadOnOff(kCategory, kUDPSection, QStringLiteral("Enabled"), fUDPEnabled);
      fUDPPort = config->ReadInteger(kCategory, kUDPSection, QStringLiteral("Port"), fUDPPort);
      fBroadcastAddress = config->ReadString(kCategory, kUDPSection, QStringLiteral("BroadcastAddress"),
                                             QString::fromLatin1(fBroadcastAddress))
                              .toLatin1();
      fOnAirSyncEnabled = config->ReadOnOff(kCategory, kOnAirSyncSection, QStringLiteral("Enabled"), false);
      fOnAirSyncClientID = config->ReadString(kCategory, kOnAirSyncSection, QStringLiteral("ClientID"), {});
      fOnAirSyncGroupID = config->ReadInteger(kCategory, kOnAirSyncSection, QStringLiteral("GroupID"), 0);
      fOnAirSyncDefaultClientID =
          config->ReadString(kCategory, kOnAirSyncSection, QStringLiteral("DefaultClientID"), {});
      fCommandPrefixOutgoing =
          config->ReadString(kCategory, kCommandsSection, QStringLiteral("OutgoingPrefix"), fCommandPrefixOutgoing);
      // Numbered from 0 without gaps: the first empty or missing number ends the list.
      for (int i = 0;; ++i) {
        const QString prefix =
            config->ReadString(kCategory, kCommandsSection, kIncomingPrefixKey + QString::number(i), {});
        if (prefix.isEmpty()) break;
        fCommandPrefixIncoming->Add(prefix);
      }
    }
    // Gives the instance a name that an "ONAIR_REQUEST" can address even when none is configured.
    if (fOnAirSyncClientID.isEmpty()) fOnAirSyncClientID = GetLocalComputerName();
    // The fields above were written directly, without SetField and its change bits, so this call
    // and the next do by hand what IncUpdateState does after a setter. The socket object must
    // exist by now, or ApplyUDPSettings returns at once.
    ApplyUDPSettings();
    DeclareForwardCommand();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  for (const Ref<IObservable>& observed :
       {Supports<IObservable>(Instance()), Supports<IObservable>(Instance()->GetRemoteController())})
    if (observed) {
      // Begins only after the settings are loaded, so the first observed message already meets
      // them. Only what is really observed is remembered, and Finalize ends exactly those.
      MessageQueue()->BeginObserve(observed.Get());
      fObserved.push_back(observed);
    }
}

void TNetworkSyncModule::Finalize() {
  for (const Ref<IObservable>& observed : fObserved) MessageQueue()->EndObserve(observed.Get());
  fObserved.clear();
  BeginUpdate();
  // BroadcastMessage and BoundUDPPort use the pointer between BeginRead and EndRead and test it
  // for null, so it is dropped inside an update. Observing has ended by then, and no new on-air
  // change or command is reported.
  fUDPServer.reset();
  EndUpdate();
  TModule::Finalize();
}

void TNetworkSyncModule::ApplyUDPSettings() {
  if (!fUDPServer) return;
  // Closing comes first in every case: it serves switching off as well as moving to another port.
  fUDPServer->Close();
  if (!fUDPEnabled) return;
  try {
    // A failure to open is logged and goes no further, so the settings stay as they are and the
    // module runs on without a socket; BroadcastMessage then sends nothing.
    fUDPServer->Open(fUDPPort);
  } catch (const Exception& e) {
    if (const Ref<ILogger> logger = Instance()->GetLogger())
      logger->SystemLog(lcError, FormatText(Translate("Network sync: %s"), {e.Message()}), false);
  }
}

void TNetworkSyncModule::IncUpdateState() {
  // The two bits are tested apart, so a new client ID or prefix leaves the open socket alone.
  // kSyncChanged covers all on-air and command settings, so the command is also declared again
  // when, say, only the group changed.
  if (PendingChanges() & kUDPChanged) ApplyUDPSettings();
  if (PendingChanges() & kSyncChanged) DeclareForwardCommand();
  TModule::IncUpdateState();
}

TCommandDeclarations TNetworkSyncModule::Commands(const QString& iOutgoingPrefix) {
  // Agrees with AfterPrefix, which matches nothing for an empty prefix: no command is declared
  // that would not be forwarded.
  if (iOutgoingPrefix.isEmpty()) return {};
  return {{iOutgoingPrefix + QStringLiteral(" <command>"),
           QStringLiteral("Sends the command to the other instances on the network (the default prefix)")}};
}

void TNetworkSyncModule::DeclareForwardCommand() {
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController())
    controller->DeclareCommands(QStringLiteral("Network Sync"), Commands(fCommandPrefixOutgoing));
}

int TNetworkSyncModule::BoundUDPPort() {
  BeginRead();
  // Asks the socket rather than fUDPPort, which may be 0 or name a port that could not be opened.
  const int port = fUDPServer ? fUDPServer->BoundPort() : 0;
  EndRead();
  return port;
}

void TNetworkSyncModule::SetUDPEnabled(bool iValue) {
  BeginUpdate();
  SetField(fUDPEnabled, kUDPChanged, iValue);
  EndUpdate();
}

void TNetworkSyncModule::SetUDPPort(std::int32_t iValue) {
  // Checked before it is stored: a port the socket cannot take leaves the running one as it is.
  if (iValue < 0 || iValue > 65535)
    throw ERangeError(FormatText(Translate("Port %d is out of range (0 to 65535)"), {iValue}));
  BeginUpdate();
  SetField(fUDPPort, kUDPChanged, iValue);
  EndUpdate();
}

void TNetworkSyncModule::SetOnAirSyncEnabled(bool iValue) {
  BeginUpdate();
  SetField(fOnAirSyncEnabled, kSyncChanged, iValue);
  EndUpdate();
}

void TNetworkSyncModule::SetOnAirSyncClientID(const QString& iValue) {
  BeginUpdate();
  SetField(fOnAirSyncClientID, kSyncChanged, iValue);
  EndUpdate();
}

void TNetworkSyncModule::SetOnAirSyncGroupID(std::int32_t iValue) {
  BeginUpdate();
  SetField(fOnAirSyncGroupID, kSyncChanged, iValue);
  EndUpdate();
}

void TNetworkSyncModule::SetOnAirSyncDefaultClientID(const QString& iValue) {
  BeginUpdate();
  SetField(fOnAirSyncDefaultClientID, kSyncChanged, iValue);
  EndUpdate();
}

void TNetworkSyncModule::SetCommandPrefixOutgoing(const QString& iValue) {
  BeginUpdate();
  // The change bit makes IncUpdateState declare the command to the remote controller under the new
  // prefix.
  SetField(fCommandPrefixOutgoing, kSyncChanged, iValue);
  EndUpdate();
}

Ref<IStrings> TNetworkSyncModule::GetCommandPrefixIncoming() {
  BeginRead();
  // Cloned under the read lock, so the caller can walk or change its list without holding the
  // lock.
  Ref<IStrings> result = fCommandPrefixIncoming->Clone();
  EndRead();
  return result;
}

void TNetworkSyncModule::SetCommandPrefixIncoming(const Ref<IStrings>& iValue) {
  BeginUpdate();
  // The contents are copied and the caller's list stays its own. Null empties the list, after
  // which no received command runs.
  if (iValue)
    fCommandPrefixIncoming->Assign(iValue);
  else
    fCommandPrefixIncoming->Clear();
  // The list object stays the same and only its contents change, so the change is recorded here
  // instead of through SetField.
  AddChanged(kSyncChanged);
  EndUpdate();
}

void TNetworkSyncModule::BroadcastMessage(const QString& iType, const Ref<IPersistentStorage>& iData) {
  // Held until the send is over, so that Finalize cannot remove the socket in between; every way
  // out must reach EndRead.
  BeginRead();
  try {
    // With UDP off or the port not opened, the message is dropped without an error.
    if (fUDPServer && fUDPServer->IsOpen()) {
      const Ref<IPersistentObject> message = CreatePersistentObject();
      message->SetString(QStringLiteral("Type"), iType);
      message->SetString(QStringLiteral("Sender"), SyncSenderID());
      // Null data is sent as an empty object, because HandleNetworkMessage ignores a message that
      // has no "Data" object.
      message->SetValue(QStringLiteral("Data"), iData ? iData : Ref<IPersistentStorage>(CreatePersistentObject()));
      // The target port is the one this socket is bound to, so only processes listening on the
      // same port number receive the message.
      fUDPServer->SendTo(fBroadcastAddress, fUDPServer->BoundPort(), message->AsJSon(false, true).toUtf8());
    }
  } catch (...) {
    EndRead();
    throw;
  }
  EndRead();
}

void TNetworkSyncModule::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TModule::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  try {
    if (type == kDatagramMessage) {
      // Given back before the handling, so an exception there cannot leave the datagram counted.
      fWaitingDatagrams.fetch_sub(1);
      HandleUDPRead(iMessage->GetData(0).toByteArray());
    } else if (type == QLatin1String("INSTANCE_ONAIRCHANGE")) {
      if (fOnAirSyncEnabled) HandleOnAirChange(iMessage->GetData(0).toBool(), iMessage->GetData(1).toString());
    } else if (type == QLatin1String("EXECUTE")) {
      // Every command reported by the remote controller comes through here; ForwardCommand picks
      // out those with the outgoing prefix.
      ForwardCommand(iMessage->GetData(0).toString());
    }
  } catch (const Exception& e) {
    // A send that failed (no route to the broadcast address): the message is lost, nothing else.
    if (const Ref<ILogger> logger = Instance()->GetLogger())
      logger->SystemLog(lcError, FormatText(Translate("Network sync: %s"), {e.Message()}), false);
  }
}

// "Client" names the sender in a status message but the member addressed in a request. Going off
// air with no default client set sends nothing.
void TNetworkSyncModule::HandleOnAirChange(bool iOnAir, const QString& iSource) {
  const Ref<IPersistentObject> data = CreatePersistentObject();
  data->SetInteger(QStringLiteral("Group"), fOnAirSyncGroupID);
  if (iOnAir) {
    data->SetString(QStringLiteral("Client"), fOnAirSyncClientID);
    BroadcastMessage(QStringLiteral("ONAIR_STATUS"), data);
  } else if (iSource != kNetworkSyncSource && !fOnAirSyncDefaultClientID.isEmpty()) {
    // Taken off air by another member: no request, so the hand-over does not bounce back.
    data->SetString(QStringLiteral("Client"), fOnAirSyncDefaultClientID);
    BroadcastMessage(QStringLiteral("ONAIR_REQUEST"), data);
  }
}

void TNetworkSyncModule::ForwardCommand(const QString& iCommand) {
  // The receiver looks for a prefix of its own in what is left. "NETWORK STUDIO PLAY" goes out as
  // "STUDIO PLAY", and a member with the incoming prefix "STUDIO" runs "PLAY".
  const QString command = AfterPrefix(iCommand, fCommandPrefixOutgoing);
  if (command.isNull()) return;
  const Ref<IPersistentObject> data = CreatePersistentObject();
  data->SetString(QStringLiteral("Command"), command);
  BroadcastMessage(QStringLiteral("EXECUTE"), data);
}

void TNetworkSyncModule::HandleUDPRead(const QByteArray& iDatagram) {
  try {
    const Ref<IPersistentStorage> value = JSONBytesToPersistentStorage(iDatagram);
    // An array or a plain number is valid JSON as well, so the type is checked before AsObject.
    if (value->GetType() != ptObject) return;
    HandleNetworkMessage(value->AsObject());
  } catch (const std::exception&) {
    // Whatever is not a message of ours is dropped without a word: anyone may send to the port.
  }
}

void TNetworkSyncModule::HandleNetworkMessage(const Ref<IPersistentObject>& iMessage) {
  const QString sender = iMessage->FindString(QStringLiteral("Sender"), {});
  // A broadcast reaches its own socket too.
  if (sender == SyncSenderID()) return;
  const QString type = iMessage->FindString(QStringLiteral("Type"), {});
  Ref<IPersistentObject> data;
  iMessage->FindObject(QStringLiteral("Data"), data);
  // Sent for each message from another process, whatever its type and before the module acts on
  // it. If "Data" is missing or no object, listeners get a null storage.
  SendMessageWithData(QStringLiteral("MESSAGE_RECEIVED"),
                      {type, sender, QVariant::fromValue(Ref<IPersistentStorage>(data))});
  if (!data) return;
  // One read takes all the settings, so they belong together, and the lock is released before the
  // calls into the instance and the controller below.
  BeginRead();
  const bool onAirSync = fOnAirSyncEnabled;
  const std::int64_t group = fOnAirSyncGroupID;
  const QString clientID = fOnAirSyncClientID;
  const Ref<IStrings> prefixes = fCommandPrefixIncoming->Clone();
  EndRead();
  if (onAirSync && type == QLatin1String("ONAIR_STATUS")) {
    // A message without "Group" counts as group 0, which is also the default group.
    if (data->FindInteger(QStringLiteral("Group"), 0) == group) Instance()->SetOnAirEx(false, kNetworkSyncSource);
    return;
  }
  if (onAirSync && type == QLatin1String("ONAIR_REQUEST")) {
    // Group and client ID must both match, so one request puts only the addressed member on air
    // and the rest of the group ignores it.
    if (data->FindInteger(QStringLiteral("Group"), 0) == group &&
        data->FindString(QStringLiteral("Client"), {}) == clientID)
      Instance()->SetOnAir(true);
    return;
  }
  if (type != QLatin1String("EXECUTE")) return;
  const QString command = data->FindString(QStringLiteral("Command"), {});
  // The first matching prefix decides and ends the search, so a command runs at most once. With
  // "A" listed before "A B", the command "A B PLAY" runs as "B PLAY".
  for (int i = 0; i < prefixes->GetCount(); ++i) {
    const QString rest = AfterPrefix(command, prefixes->GetItem(i));
    if (rest.isNull()) continue;
    if (const Ref<IRemoteController> controller = Instance()->GetRemoteController()) controller->ExecuteCommand(rest);
    return;
  }
}
