/*
 * Hands LWCP messages to the event procedures of a script. After compilation the plugin looks up
 * its two procedures by name, and it subscribes to the two matching message types. Each arriving
 * message is then compared by type, its numbered data items become script values in the order of
 * the procedure's parameters, and the procedure is called. The remote passed along is looked up
 * again from the sender's object ID for every call, so no reference to a remote is kept between
 * messages.
 */
#include "modules/LWCP/TLWCPNotificationScriptPlugin.h"

#include "modules/LWCP/IBaseLWCPRemote.h"
#include "modules/LWCP/IVXLWCPRemote.h"
#include "modules/LWCP/LWCPMessages.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Scripting/IScript.h"

namespace {

// Walks the instance's remotes for the one whose object ID equals the sender's, passing over
// entries without IObservable. The result is null when there is no remote controller or no match.
Ref<IInterface> SendingRemote(const Ref<IInstanceData>& iInstance, std::int64_t iSender) {
  const Ref<IRemoteController> remotes = iInstance->GetRemoteController();
  if (!remotes) return {};
  for (const Ref<IBaseListEnumerator> items = remotes->GetEnumerator(); items->MoveNext();)
    if (const Ref<IObservable> remote = Supports<IObservable>(items->GetCurrent()))
      if (remote->GetObjectID() == iSender) return items->GetCurrent();
  return {};
}

}  // namespace

const TInstanceObjectClass& TLWCPNotificationScriptPlugin::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TLWCPNotificationScriptPlugin, TBaseNotificationScriptPlugin>(
          QStringLiteral("TLWCPNotificationScriptPlugin"), {});
  return info;
}

void TLWCPNotificationScriptPlugin::AfterCompile(const Ref<IScript>& iScript) {
  // DoProcessMessage tests each of these before it calls it, so a message whose procedure is not
  // set is dropped.
  fOnLWCPCommand = iScript->GetProcMethod(QStringLiteral("ONLWCPCOMMAND"));
  fOnVXLineEvent = iScript->GetProcMethod(QStringLiteral("ONVXLINEEVENT"));
}

void TLWCPNotificationScriptPlugin::SubscribeToMessages(const Ref<IStrings>& iMessages) {
  iMessages->Add(kLWCPCommand);
  iMessages->Add(kVXLineEvent);
}

void TLWCPNotificationScriptPlugin::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseNotificationScriptPlugin::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  const auto text = [&](int iIndex) { return TScriptValue::String(iMessage->GetData(iIndex).toString()); };
  const auto integer = [&](int iIndex) { return TScriptValue::Int(iMessage->GetData(iIndex).toLongLong()); };
  if (type == kLWCPCommand && fOnLWCPCommand) {
    const Ref<IBaseLWCPRemote> remote = Supports<IBaseLWCPRemote>(SendingRemote(Instance(), iMessage->GetSender()));
    const Ref<IPersistentObject> properties =
        Supports<IPersistentObject>(iMessage->GetData(2).value<Ref<IPersistentStorage>>());
    fOnLWCPCommand.Call({TScriptValue::Interface(remote.Get()), text(0), text(1),
                         TScriptValue::Interface(properties.Get())});
  } else if (type == kVXLineEvent && fOnVXLineEvent) {
    const Ref<IVXLWCPRemote> remote = Supports<IVXLWCPRemote>(SendingRemote(Instance(), iMessage->GetSender()));
    // The indexes must follow the list that TVXLWCPRemote::HandleCommand sends: 0 is the line, 7
    // the busy flag, 10 the direction. A reordering there would shift the script's arguments here.
    fOnVXLineEvent.Call({TScriptValue::Interface(remote.Get()), integer(0), integer(1), text(2), text(3), text(4),
                         integer(5), integer(6), TScriptValue::Bool(iMessage->GetData(7).toBool()), text(8), text(9),
                         text(10)});
  }
}
