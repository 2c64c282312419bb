/*
 * Turns the messages of a background script's queue into calls of the script's event procedures,
 * driven by a table that pairs message types with procedure names, conditions and argument
 * builders. AfterCompile looks up the procedures and stores them in fEvents under the table's row
 * numbers, so it must run before messages can reach the script. DoProcessMessage then walks the
 * rows and calls the first that fits. The timer uses the same queue: EnableTimer posts a delayed
 * TIMER message, and HandleTimer calls ONTIMER and posts the next, with a serial number that marks
 * the current one.
 */
#include "modules/Scripting/TCoreNotificationScriptPlugin.h"

#include "Actions/IPlaybackControl.h"
#include "Actions/IPlayoutInstance.h"
#include "Playlist/IAudioCartwallItem.h"
#include "Playlist/ICartwallPageControl.h"
#include "Playlist/IPlaylistItem.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TMessageCause.h"
#include "Classes/Scripting/IScript.h"
#include "platform/script/ScriptMarshal.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using TNotificationArguments = std::optional<std::vector<TScriptValue>>;

// One row of the event table: the procedure a message calls, when it applies, and its arguments
// (none: the message calls nothing after all).
struct TNotificationEvent {
  QLatin1String Procedure;
  QLatin1String MessageType;
  // Null when the type alone decides. It runs after the type has matched, so it may rely on the
  // data layout of that type.
  bool (*Applies)(const IBaseMessage& iMessage);
  // An empty optional suppresses the call, whereas an empty vector still calls the procedure,
  // without arguments.
  TNotificationArguments (*Arguments)(const IBaseMessage& iMessage, const Ref<IInstanceData>& iInstance);
};

const QLatin1String kNotificationTimerMessage("TIMER");
const QLatin1String kNotificationOnTimer("ONTIMER");

// QVariant yields 0 for a value it cannot read as a number, so a field of the wrong kind reaches
// the script as 0.
TScriptValue NotificationInt(const IBaseMessage& iMessage, int iIndex) {
  return TScriptValue::Int(iMessage.GetData(iIndex).toLongLong());
}
TScriptValue NotificationBool(const IBaseMessage& iMessage, int iIndex) {
  return TScriptValue::Bool(iMessage.GetData(iIndex).toBool());
}
TScriptValue NotificationFloat(const IBaseMessage& iMessage, int iIndex) {
  return TScriptValue::Float(iMessage.GetData(iIndex).toDouble());
}
TScriptValue NotificationText(const IBaseMessage& iMessage, int iIndex) {
  return TScriptValue::String(iMessage.GetData(iIndex).toString());
}
TScriptValue NotificationInterface(const Ref<IInterface>& iObject) {
  return TScriptValue::Interface(iObject.Get());
}
// Items travel in messages as the logger's base interface.
TScriptValue NotificationItem(const IBaseMessage& iMessage, int iIndex) {
  return NotificationInterface(
      Supports<IPlaylistItem>(iMessage.GetData(iIndex).value<Ref<IBasePlaylistItem>>()));
}
Ref<IAudioCartwallItem> NotificationCart(const IBaseMessage& iMessage, int iIndex) {
  return iMessage.GetData(iIndex).value<Ref<IAudioCartwallItem>>();
}
TScriptValue NotificationPage(const IBaseMessage& iMessage, int iIndex) {
  return NotificationInterface(iMessage.GetData(iIndex).value<Ref<ICartwallPageControl>>());
}

// Field 0 of the player messages is used up by this test, which is why their builders start
// reading at field 1. A message with 0 there passes; one with 1 calls no procedure.
bool NotificationIsOrdinaryPlayer(const IBaseMessage& iMessage) {
  return iMessage.GetData(0).toInt() == 0;
}

TNotificationArguments NotificationNone(const IBaseMessage&, const Ref<IInstanceData>&) {
  return std::vector<TScriptValue>{};
}
TNotificationArguments NotificationIndex(const IBaseMessage& iMessage, const Ref<IInstanceData>&) {
  return std::vector<TScriptValue>{NotificationInt(iMessage, 0)};
}
TNotificationArguments NotificationPlayer(const IBaseMessage& iMessage, const Ref<IInstanceData>&) {
  return std::vector<TScriptValue>{NotificationInt(iMessage, 1), NotificationInt(iMessage, 2)};
}
TNotificationArguments NotificationPlayerPFL(const IBaseMessage& iMessage,
                                             const Ref<IInstanceData>& iInstance) {
  // The count is not part of the message but is read when the message is handled, so it may
  // already reflect later changes. Without a remote controller the script gets 0.
  const Ref<IRemoteController> controller = iInstance->GetRemoteController();
  return std::vector<TScriptValue>{NotificationInt(iMessage, 1), NotificationInt(iMessage, 2),
                                   TScriptValue::Int(controller ? controller->GetPFLCount() : 0)};
}
// Index, cart and the item it holds; a message without a cart calls nothing.
TNotificationArguments NotificationCartPlayer(const IBaseMessage& iMessage, const Ref<IInstanceData>&) {
  const Ref<IAudioCartwallItem> cart = NotificationCart(iMessage, 0);
  if (!cart) return std::nullopt;
  return std::vector<TScriptValue>{TScriptValue::Int(cart->GetIndex()), NotificationInterface(cart),
                                   NotificationInterface(cart->GetPlaylistItem())};
}
TNotificationArguments NotificationItemAndCount(const IBaseMessage& iMessage, const Ref<IInstanceData>&) {
  return std::vector<TScriptValue>{NotificationItem(iMessage, 0), NotificationInt(iMessage, 1)};
}
TNotificationArguments NotificationItemStart(const IBaseMessage& iMessage, const Ref<IInstanceData>&) {
  return std::vector<TScriptValue>{NotificationItem(iMessage, 0), NotificationInt(iMessage, 1),
                                   NotificationBool(iMessage, 2), NotificationText(iMessage, 3)};
}
TNotificationArguments NotificationTwoTexts(const IBaseMessage& iMessage, const Ref<IInstanceData>&) {
  return std::vector<TScriptValue>{NotificationText(iMessage, 0), NotificationText(iMessage, 1)};
}
// The index of the playback control that sent the change; a change of any other playlist calls
// nothing.
TNotificationArguments NotificationPlaylistChange(const IBaseMessage& iMessage,
                                                  const Ref<IInstanceData>& iInstance) {
  const Ref<IPlayoutInstance> playout = Supports<IPlayoutInstance>(iInstance);
  if (!playout) return std::nullopt;
  for (int index = 0; index < playout->GetPlaybackControlCount(); ++index)
    if (playout->GetPlaybackControl(index)->GetObjectID() == iMessage.GetSender())
      return std::vector<TScriptValue>{TScriptValue::Int(index)};
  // No control has the sender's identifier. With three controls and a message from the second, the
  // loop above has already returned 1.
  return std::nullopt;
}

// In dispatch order; a message calls the procedure of the first row that applies. "TIMER" is
// handled apart (its serial decides).
const TNotificationEvent kNotificationEvents[] = {
    {QLatin1String("ONONAIR"), QLatin1String("INSTANCE_ONAIRCHANGE"),
     [](const IBaseMessage& iMessage) { return iMessage.GetData(0).toBool(); }, NotificationNone},
    {QLatin1String("ONOFFAIR"), QLatin1String("INSTANCE_ONAIRCHANGE"),
     [](const IBaseMessage& iMessage) { return !iMessage.GetData(0).toBool(); }, NotificationNone},
    {QLatin1String("ONAUTOMATIONON"), QLatin1String("PLAYBACKCONTROL_AUTOMATIONON"), nullptr,
     NotificationIndex},
    {QLatin1String("ONAUTOMATIONOFF"), QLatin1String("PLAYBACKCONTROL_AUTOMATIONOFF"), nullptr,
     NotificationIndex},
    {QLatin1String("ONPLAYERSTART"), QLatin1String("PLAYERCONTROL_START"), NotificationIsOrdinaryPlayer,
     [](const IBaseMessage& iMessage, const Ref<IInstanceData>&) -> TNotificationArguments {
       return std::vector<TScriptValue>{NotificationInt(iMessage, 1), NotificationInt(iMessage, 2),
                                        NotificationItem(iMessage, 3)};
     }},
    {QLatin1String("ONPLAYERSTOP"), QLatin1String("PLAYERCONTROL_STOP"), NotificationIsOrdinaryPlayer,
     [](const IBaseMessage& iMessage, const Ref<IInstanceData>&) -> TNotificationArguments {
       return std::vector<TScriptValue>{NotificationInt(iMessage, 1), NotificationInt(iMessage, 2),
                                        NotificationFloat(iMessage, 3), NotificationItem(iMessage, 4)};
     }},
    {QLatin1String("ONPLAYEREOFWARNING"), QLatin1String("PLAYERCONTROL_EOFWARNING"),
     NotificationIsOrdinaryPlayer, NotificationPlayer},
    {QLatin1String("ONPLAYERSTATECHANGE"), QLatin1String("PLAYERCONTROL_STATECHANGE"),
     NotificationIsOrdinaryPlayer,
     [](const IBaseMessage& iMessage, const Ref<IInstanceData>&) -> TNotificationArguments {
       return std::vector<TScriptValue>{NotificationInt(iMessage, 1), NotificationInt(iMessage, 2),
                                        NotificationInt(iMessage, 3), NotificationInt(iMessage, 4),
                                        NotificationItem(iMessage, 5)};
     }},
    {QLatin1String("ONPLAYERPFLON"), QLatin1String("PLAYERCONTROL_PFLON"), NotificationIsOrdinaryPlayer,
     NotificationPlayerPFL},
    {QLatin1String("ONPLAYERPFLOFF"), QLatin1String("PLAYERCONTROL_PFLOFF"), NotificationIsOrdinaryPlayer,
     NotificationPlayerPFL},
    {QLatin1String("ONCARTWALLONAIRMODECHANGE"), QLatin1String("CARTWALLCONTROL_ONAIRMODECHANGE"), nullptr,
     [](const IBaseMessage& iMessage, const Ref<IInstanceData>&) -> TNotificationArguments {
       return std::vector<TScriptValue>{NotificationInt(iMessage, 0), NotificationInt(iMessage, 1)};
     }},
    {QLatin1String("ONCARTWALLPLAYERSTATECHANGE"), QLatin1String("CARTWALL_PLAYERSTATECHANGE"), nullptr,
     [](const IBaseMessage& iMessage, const Ref<IInstanceData>&) -> TNotificationArguments {
       return std::vector<TScriptValue>{
           NotificationInt(iMessage, 0),  NotificationInt(iMessage, 1),
           NotificationInt(iMessage, 2),  NotificationInterface(NotificationCart(iMessage, 3)),
           NotificationItem(iMessage, 4), NotificationInt(iMessage, 5)};
     }},
    {QLatin1String("ONCARTWALLACTIVEPAGECHANGE"), QLatin1String("CARTWALL_ACTIVEPAGECHANGE"), nullptr,
     [](const IBaseMessage& iMessage, const Ref<IInstanceData>&) -> TNotificationArguments {
       return std::vector<TScriptValue>{NotificationPage(iMessage, 0), NotificationPage(iMessage, 1)};
     }},
    {QLatin1String("ONCARTWALLPLAYERSTART"), QLatin1String("CARTPLAYERCONTROL_START"), nullptr,
     NotificationCartPlayer},
    {QLatin1String("ONCARTWALLPLAYERSTOP"), QLatin1String("CARTPLAYERCONTROL_STOP"), nullptr,
     [](const IBaseMessage& iMessage, const Ref<IInstanceData>& iInstance) -> TNotificationArguments {
       TNotificationArguments arguments = NotificationCartPlayer(iMessage, iInstance);
       if (arguments) arguments->push_back(NotificationFloat(iMessage, 1));
       return arguments;
     }},
    {QLatin1String("ONCARTWALLPLAYEREOFWARNING"), QLatin1String("CARTPLAYERCONTROL_EOFWARNING"), nullptr,
     NotificationCartPlayer},
    {QLatin1String("ONITEMSTART"), QLatin1String("ITEM_START"), nullptr, NotificationItemStart},
    {QLatin1String("ONITEMSTOP"), QLatin1String("ITEM_STOP"), nullptr,
     [](const IBaseMessage& iMessage, const Ref<IInstanceData>& iInstance) -> TNotificationArguments {
       TNotificationArguments arguments = NotificationItemStart(iMessage, iInstance);
       // No test is needed before the append, unlike for a stopped cart, because
       // NotificationItemStart returns a vector in every case. The result holds fields 0 to 4 in
       // order.
       arguments->push_back(NotificationFloat(iMessage, 4));
       return arguments;
     }},
    {QLatin1String("ONITEMCUEMARKER"), QLatin1String("ONAIRSOURCECONTROL_MARKER"), nullptr,
     NotificationItemAndCount},
    {QLatin1String("ONITEMMETADATA"), QLatin1String("ITEM_CURRENTTITLE"), nullptr,
     [](const IBaseMessage& iMessage, const Ref<IInstanceData>&) -> TNotificationArguments {
       return std::vector<TScriptValue>{NotificationItem(iMessage, 0), NotificationText(iMessage, 2)};
     }},
    {QLatin1String("ONPFLON"), QLatin1String("PFLSOURCECONTROL_START"), nullptr, NotificationItemAndCount},
    {QLatin1String("ONPFLOFF"), QLatin1String("PFLSOURCECONTROL_STOP"), nullptr, NotificationItemAndCount},
    {QLatin1String("ONEXTPFLON"), QLatin1String("EXTPFLSOURCECONTROL_START"), nullptr,
     NotificationItemAndCount},
    {QLatin1String("ONEXTPFLOFF"), QLatin1String("EXTPFLSOURCECONTROL_STOP"), nullptr,
     NotificationItemAndCount},
    {QLatin1String("ONPLAYLISTEMPTY"), QLatin1String("PLAYBACKCONTROL_PLAYLISTEMPTY"), nullptr,
     NotificationIndex},
    {QLatin1String("ONEXECUTECOMMAND"), QLatin1String("EXECUTE"), nullptr,
     [](const IBaseMessage& iMessage, const Ref<IInstanceData>&) -> TNotificationArguments {
       return std::vector<TScriptValue>{NotificationText(iMessage, 0)};
     }},
    {QLatin1String("ONPLAYLISTCHANGE"), QLatin1String("PLAYLIST_CHANGE"),
     [](const IBaseMessage& iMessage) { return (iMessage.GetData(0).toUInt() & 1) != 0; },
     NotificationPlaylistChange},
    {kNotificationOnTimer, kNotificationTimerMessage, nullptr, NotificationNone},
    {QLatin1String("ONRUNTIMEDATACHANGE"), QLatin1String("RUNTIMEDATA_CHANGE"), nullptr,
     NotificationTwoTexts},
    {QLatin1String("ONSERIALDATA"), QLatin1String("COMPORT_DATA"), nullptr,
     [](const IBaseMessage& iMessage, const Ref<IInstanceData>&) -> TNotificationArguments {
       // Field 1 goes over as bytes and not as text, so no text decoding can alter the received
       // data.
       return std::vector<TScriptValue>{NotificationText(iMessage, 0),
                                        TScriptValue::Bytes(iMessage.GetData(1).toByteArray())};
     }},
    {QLatin1String("ONSYSTEMLOG"), QLatin1String("LOGGER_SYSTEMLOG"), nullptr,
     [](const IBaseMessage& iMessage, const Ref<IInstanceData>&) -> TNotificationArguments {
       return std::vector<TScriptValue>{NotificationInt(iMessage, 0), NotificationText(iMessage, 1)};
     }},
    {QLatin1String("ONAFTEREDITPLAYLISTITEM"), QLatin1String("AFTEREDITPLAYLISTITEM"), nullptr,
     [](const IBaseMessage& iMessage, const Ref<IInstanceData>&) -> TNotificationArguments {
       return std::vector<TScriptValue>{NotificationItem(iMessage, 0)};
     }},
};
// fEvents uses the table's row numbers, so both need the same length: with a row too many the last
// would never be looked up, with one too few the loops would read past the table.
static_assert(std::size(kNotificationEvents) == TCoreNotificationScriptPlugin::kEventCount);

// Kept by hand beside the table: a row whose type is missing here is not subscribed to, so its
// procedure would stay silent. The 32 rows need 30 entries, because ONONAIR and ONOFFAIR share a
// type and TIMER is posted straight to the script's own queue.
const char* const kNotificationSubscriptions[] = {
    "INSTANCE_ONAIRCHANGE",
    "PLAYBACKCONTROL_AUTOMATIONON",
    "PLAYBACKCONTROL_AUTOMATIONOFF",
    "PLAYERCONTROL_START",
    "PLAYERCONTROL_STOP",
    "PLAYERCONTROL_EOFWARNING",
    "PLAYERCONTROL_STATECHANGE",
    "PLAYERCONTROL_PFLON",
    "PLAYERCONTROL_PFLOFF",
    "CARTPLAYERCONTROL_START",
    "CARTPLAYERCONTROL_STOP",
    "CARTPLAYERCONTROL_EOFWARNING",
    "CARTWALLCONTROL_ONAIRMODECHANGE",
    "CARTWALL_PLAYERSTATECHANGE",
    "CARTWALL_ACTIVEPAGECHANGE",
    "ITEM_START",
    "ITEM_STOP",
    "ITEM_CURRENTTITLE",
    "PFLSOURCECONTROL_START",
    "PFLSOURCECONTROL_STOP",
    "EXTPFLSOURCECONTROL_START",
    "EXTPFLSOURCECONTROL_STOP",
    "PLAYBACKCONTROL_PLAYLISTEMPTY",
    "EXECUTE",
    "PLAYLIST_CHANGE",
    "RUNTIMEDATA_CHANGE",
    "COMPORT_DATA",
    "AFTEREDITPLAYLISTITEM",
    "LOGGER_SYSTEMLOG",
    "ONAIRSOURCECONTROL_MARKER",
};

}  // namespace

const TInstanceObjectClass& TCoreNotificationScriptPlugin::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TCoreNotificationScriptPlugin, TBaseNotificationScriptPlugin>(
          QStringLiteral("TCoreNotificationScriptPlugin"), {});
  return info;
}

TCoreNotificationScriptPlugin::TCoreNotificationScriptPlugin(const Ref<IInstanceData>& iInstance,
                                                             TMessageHandle iMessageHandle)
    : TBaseNotificationScriptPlugin(iInstance), fMessageHandle(iMessageHandle) {}

void TCoreNotificationScriptPlugin::OnCompile(const Ref<IScript>& iScript) {
  // The lambdas capture nothing: they take the object from iCall.Self() and call the member on it.
  // The declaration text must agree with the C++ method's parameters, here one integer.
  iScript->AddMethod(
      Ref<IInterface>(this),
      [](TScriptNativeCall& iCall) {
        ScriptCallMethod(iCall.Self(), iCall, &TCoreNotificationScriptPlugin::EnableTimer);
      },
      QStringLiteral("procedure EnableTimer(iInterval: integer);"));
  iScript->AddMethod(
      Ref<IInterface>(this),
      [](TScriptNativeCall& iCall) {
        ScriptCallMethod(iCall.Self(), iCall, &TCoreNotificationScriptPlugin::DisableTimer);
      },
      QStringLiteral("procedure DisableTimer;"));
}

// Without this the remote controller would keep the declaration of a script that is gone. Instance
// and controller are both tested, as either may be missing.
TCoreNotificationScriptPlugin::~TCoreNotificationScriptPlugin() {
  if (const Ref<IInstanceData> instance = Instance())
    if (const Ref<IRemoteController> controller = instance->GetRemoteController())
      controller->DeclareCommands(CommandOwner(), {});
}

// Contains the object's identifier, which keeps the declarations of two scripts apart.
// AfterCompile and the destructor must use the same text, or the declaration would stay behind.
QString TCoreNotificationScriptPlugin::CommandOwner() {
  return QStringLiteral("Background script %1").arg(GetObjectID());
}

// Procedures can be looked up by name only once the script is compiled. A name the script does not
// declare leaves an entry that tests false, which DoProcessMessage and HandleTimer skip.
void TCoreNotificationScriptPlugin::AfterCompile(const Ref<IScript>& iScript) {
  for (int row = 0; row < kEventCount; ++row)
    fEvents[row] = iScript->GetProcMethod(kNotificationEvents[row].Procedure);
  // A script with ONEXECUTECOMMAND is told every command and may take any (command words of its
  // own): while it is loaded, no command is unknown.
  const auto onExecute = std::find_if(std::begin(kNotificationEvents), std::end(kNotificationEvents),
                                      [](const TNotificationEvent& iEvent) {
                                        return iEvent.Procedure == QLatin1String("ONEXECUTECOMMAND");
                                      });
  // The list is sent even when the procedure is absent: an empty one withdraws what an earlier
  // compile may have declared under the same owner.
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController())
    controller->DeclareCommands(
        CommandOwner(), fEvents[onExecute - std::begin(kNotificationEvents)]
                            ? TCommandDeclarations{{QStringLiteral("<command>"),
                                                    QStringLiteral("Any command, for a background script")}}
                            : TCommandDeclarations{});
}

// Consults the table and not fEvents, so it answers without a script. INSTANCE_ONAIRCHANGE with
// true in field 0 gives ONONAIR, with false ONOFFAIR; a player message with 1 in field 0 gives an
// empty name.
QString TCoreNotificationScriptPlugin::EventProcedure(const IBaseMessage& iMessage) {
  const QString type = iMessage.GetMessageType();
  for (const TNotificationEvent& event : kNotificationEvents)
    if (type == event.MessageType && (!event.Applies || event.Applies(iMessage))) return event.Procedure;
  return {};
}

void TCoreNotificationScriptPlugin::SubscribeToMessages(const Ref<IStrings>& iMessages) {
  for (const char* messageType : kNotificationSubscriptions) iMessages->Add(QLatin1String(messageType));
}

// Replaces a running timer without cancelling its message, which fails the serial check in
// HandleTimer instead. On a new object EnableTimer(1000) posts serial 1; a following
// EnableTimer(500) posts serial 2, and serial 1 is ignored when it arrives.
void TCoreNotificationScriptPlugin::EnableTimer(int iInterval) {
  fTimerEnabled = true;
  // PostTimer casts the interval to an unsigned 32-bit number, where -1 would become 4294967295
  // ms, about 49 days.
  fTimerInterval = std::max(iInterval, 0);
  // Flag and interval are stored before the post, because with an interval of 0 the queue's thread
  // may handle the message at once.
  PostTimer(++fTimerSerial, fTimerInterval);
}

// Both steps are needed: the cleared flag keeps HandleTimer from posting again when ONTIMER itself
// calls this, and the raised serial invalidates a message already in the queue.
void TCoreNotificationScriptPlugin::DisableTimer() {
  fTimerEnabled = false;
  ++fTimerSerial;
}

// The serial travels as field 0 and the object's identifier as the sender; HandleTimer checks
// both. The interval must not be negative, which EnableTimer ensures.
void TCoreNotificationScriptPlugin::PostTimer(int iSerial, int iInterval) {
  // The timer's ticks carry no cause, not even that of the ONTIMER that re-arms them.
  const TMessageCauseScope cause(nullptr);
  Instance()->GetMessageDispatcher()->PostMessageDelayed(
      fMessageHandle, static_cast<std::uint32_t>(iInterval),
      MakeRef<TBaseMessage>(QString(kNotificationTimerMessage), QVariantList{iSerial}, GetObjectID()));
}

void TCoreNotificationScriptPlugin::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseNotificationScriptPlugin::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  // TIMER has a row in the table too, but the loop below would call ONTIMER without checking the
  // serial and without posting the next tick.
  if (type == kNotificationTimerMessage) {
    HandleTimer(*iMessage);
    return;
  }
  for (int row = 0; row < kEventCount; ++row) {
    const TNotificationEvent& event = kNotificationEvents[row];
    // The order of the tests matters: Applies reads fields whose meaning depends on the type, so
    // the type is compared first. Rows of undeclared procedures are passed over before their
    // arguments are built.
    if (!fEvents[row] || type != event.MessageType || (event.Applies && !event.Applies(*iMessage))) continue;
    if (TNotificationArguments arguments = event.Arguments(*iMessage, Instance()))
      fEvents[row].Call(*arguments);
    // Ends the search even when the builder gave no arguments, so one message calls at most one
    // procedure.
    return;
  }
}

// Runs one tick. The next message is posted after ONTIMER has returned, so a timer does not pile
// up calls behind a slow procedure: an interval of 100 ms with an ONTIMER of 30 ms gives a tick
// about every 130 ms.
void TCoreNotificationScriptPlugin::HandleTimer(const IBaseMessage& iMessage) {
  // A message of an earlier EnableTimer, or one on its way when DisableTimer came, is stale; so is
  // one of the engine object the script had before it was reloaded, whose serials started at 0 too.
  if (iMessage.GetSender() != GetObjectID() || iMessage.GetData(0).toInt() != fTimerSerial) return;
  const auto onTimer =
      std::find_if(std::begin(kNotificationEvents), std::end(kNotificationEvents),
                   [](const TNotificationEvent& iEvent) { return iEvent.Procedure == kNotificationOnTimer; });
  const TScriptMethod& procedure = fEvents[onTimer - std::begin(kNotificationEvents)];
  // A script without ONTIMER gets no further ticks, because the method ends before the next
  // message is posted.
  if (!procedure) return;
  // ONTIMER may call EnableTimer or DisableTimer itself. If it calls EnableTimer(200) at serial 5,
  // that posts serial 6 and the last line here posts 7, so 6 is ignored and a single chain goes on
  // with the new interval.
  procedure.Call({});
  // A failing ONTIMER raised above: the timer stays silent until the script enables it again.
  if (fTimerEnabled) PostTimer(++fTimerSerial, fTimerInterval);
}
