/*
 * Switches the background scripts on and off from two messages of the instance. CreateMessageQueue
 * hooks the list's queue to the instance, and DoProcessMessage turns what arrives there into
 * SetActive calls.
 */
#include "modules/Scripting/TNotificationScriptList.h"

#include "Actions/IPlayoutInstance.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TDefaultMessageQueue.h"
#include "Classes/Scripting/INotificationScript.h"
#include "Classes/Serialization/TPersistentField.h"

const TInstanceObjectClass& TNotificationScriptList::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TNotificationScriptList, TConfigObjectList>(
      QStringLiteral("TNotificationScriptList"),
      {PersistentXMLNodeNameAttribute(QStringLiteral("NotificationScripts")),
       SerializableListGUIDsAttribute(INotificationScriptList::IID, INotificationScript::IID)});
  return info;
}

std::unique_ptr<TMessageQueue> TNotificationScriptList::CreateMessageQueue() {
  auto queue = std::make_unique<TDefaultMessageQueue>(Instance(), false, ClassType().Name());
  // An instance that cannot be observed still leaves the list with a queue, only one that is not
  // hooked to it here.
  if (const Ref<IObservable> instance = Supports<IObservable>(Instance()))
    queue->BeginObserve(instance.Get());
  return queue;
}

void TNotificationScriptList::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TConfigObjectList::DoProcessMessage(iMessage);
  // Copies made for editing never run their entries.
  if (IsPassive()) return;
  const QString type = iMessage->GetMessageType();
  // The startup of another kind of instance fails both tests and changes nothing here; the
  // shutdown is taken without asking for the kind.
  if (type == QLatin1String("INSTANCE_STARTUP") && Supports<IPlayoutInstance>(Instance()))
    SetActive(true);
  else if (type == QLatin1String("INSTANCE_SHUTDOWN"))
    SetActive(false);
}
