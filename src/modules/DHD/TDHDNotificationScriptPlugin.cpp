/*
 * Passes console messages on to procedures of a compiled script. One table ties each message type
 * to a procedure name and to the function that unpacks the message's data, and compiling,
 * subscribing and dispatching all walk that table. AfterCompile stores the procedures found under
 * the same index as their table row, and DoProcessMessage uses this index to pick both the
 * procedure and its arguments.
 */
#include "modules/DHD/TDHDNotificationScriptPlugin.h"

#include "modules/DHD/IDHDRemote.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Lists/IBaseList.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Scripting/IScript.h"

#include <QByteArray>

#include <iterator>
#include <vector>

namespace {

// The arguments after the remote.
using TEventArguments = void (*)(const IBaseMessage& iMessage, std::vector<TScriptValue>& oArgs);

struct TDHDEvent {
  const char* Message;
  const char* Procedure;
  TEventArguments Arguments;
};

// Data item 0 is the packet ID and item 1 its bytes. The script procedure has a fixed parameter
// list, so eight byte values are passed whatever the length: three bytes give length 3, those
// bytes and five zeros.
void PacketArguments(const IBaseMessage& iMessage, std::vector<TScriptValue>& oArgs) {
  const QByteArray data = iMessage.GetData(1).toByteArray();
  oArgs.push_back(TScriptValue::Int(iMessage.GetData(0).toLongLong()));
  oArgs.push_back(TScriptValue::Int(data.size()));
  // The cast to std::uint8_t keeps a byte such as 0xFF at 255 where char is signed.
  for (int i = 0; i < 8; ++i) oArgs.push_back(TScriptValue::Int(i < data.size() ? std::uint8_t(data[i]) : 0));
}

void FaderStateArguments(const IBaseMessage& iMessage, std::vector<TScriptValue>& oArgs) {
  oArgs.push_back(TScriptValue::Int(iMessage.GetData(0).toInt()));
  oArgs.push_back(TScriptValue::Bool(iMessage.GetData(1).toBool()));
}

void FaderLevelArguments(const IBaseMessage& iMessage, std::vector<TScriptValue>& oArgs) {
  oArgs.push_back(TScriptValue::Int(iMessage.GetData(0).toInt()));
  oArgs.push_back(TScriptValue::Int(iMessage.GetData(1).toInt()));
}

const TDHDEvent kEvents[] = {
    {"DHD_RECEIVE", "ONDHDCOMMAND", PacketArguments},
    {"DHD_FADER_ON", "ONDHDFADERON", FaderStateArguments},
    {"DHD_FADER_PFL", "ONDHDFADERPFL", FaderStateArguments},
    {"DHD_FADER_LEVEL", "ONDHDFADERLEVEL", FaderLevelArguments},
};

}  // namespace

const TInstanceObjectClass& TDHDNotificationScriptPlugin::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TDHDNotificationScriptPlugin, TBaseNotificationScriptPlugin>(
          QStringLiteral("TDHDNotificationScriptPlugin"), {});
  return info;
}

void TDHDNotificationScriptPlugin::AfterCompile(const Ref<IScript>& iScript) {
  // Stops the build when a row is added to the table without enlarging fProcedures, since both are
  // indexed together.
  static_assert(std::size(kEvents) == std::tuple_size_v<decltype(fProcedures)>);
  for (std::size_t i = 0; i < fProcedures.size(); ++i)
    fProcedures[i] = iScript->GetProcMethod(QLatin1String(kEvents[i].Procedure));
}

void TDHDNotificationScriptPlugin::SubscribeToMessages(const Ref<IStrings>& iMessages) {
  for (const TDHDEvent& event : kEvents) iMessages->Add(QLatin1String(event.Message));
}

void TDHDNotificationScriptPlugin::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseNotificationScriptPlugin::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  for (std::size_t i = 0; i < fProcedures.size(); ++i) {
    if (type != QLatin1String(kEvents[i].Message)) continue;
    // Table messages have one row each, so the search ends here even if the script lacks the
    // procedure.
    if (!fProcedures[i]) return;
    // Held for the call: the script sees it as an argument only.
    const Ref<IDHDRemote> remote = FindSender(iMessage);
    std::vector<TScriptValue> args{TScriptValue::Interface(remote.Get())};
    kEvents[i].Arguments(*iMessage, args);
    fProcedures[i].Call(args);
    return;
  }
}

// The message carries only the sender's object ID, so the remotes are searched for it. The result
// is empty without an instance, a remote controller or a match, and the event still reaches the
// script then.
Ref<IDHDRemote> TDHDNotificationScriptPlugin::FindSender(const Ref<IBaseMessage>& iMessage) const {
  const Ref<IRemoteController> remotes = Instance() ? Instance()->GetRemoteController() : Ref<IRemoteController>();
  if (!remotes) return {};
  // The enumerator holds the list's read lock while it walks.
  for (const Ref<IBaseListEnumerator> items = remotes->GetEnumerator(); items->MoveNext();) {
    const Ref<IDHDRemote> remote = Supports<IDHDRemote>(items->GetCurrent());
    const Ref<IObservable> observable = Supports<IObservable>(remote);
    if (observable && observable->GetObjectID() == iMessage->GetSender()) return remote;
  }
  return {};
}
