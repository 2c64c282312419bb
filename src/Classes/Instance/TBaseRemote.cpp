#include "Classes/Instance/TBaseRemote.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TDefaultMessageQueue.h"
#include "Classes/Serialization/TPersistentField.h"

const TInstanceObjectClass& TBaseRemote::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseRemote, TConfigObject>(
      QStringLiteral("TBaseRemote"), {ClassTypeDescriptionAttribute(QStringLiteral("Remote control")),
                                      PersistentXMLNodeNameAttribute(QStringLiteral("Remote"))});
  return info;
}

TBaseRemote::TBaseRemote(const Ref<IInstanceData>& iInstance) : TConfigObject(iInstance) {}

std::unique_ptr<TMessageQueue> TBaseRemote::CreateMessageQueue() {
  auto queue = std::make_unique<TDefaultMessageQueue>(Instance(), false, ClassType().Name());
  if (const Ref<IObservable> instance = Supports<IObservable>(Instance()))
    queue->BeginObserve(instance.Get());
  return queue;
}

void TBaseRemote::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TConfigObject::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  if (type == QLatin1String("INSTANCE_PFLON"))
    SetPFLActive(true);
  else if (type == QLatin1String("INSTANCE_PFLOFF"))
    SetPFLActive(false);
}

void TBaseRemote::PostRemoteCommand(const QString& iCommand) {
  if (iCommand.isEmpty()) return;
  SendMessageWithData(QStringLiteral("REMOTE_COMMAND"), {iCommand});
}

void TBaseRemote::SetPFLActive(bool iActive) {
  fPFLActive.store(iActive, std::memory_order_release);
}

void TBaseRemote::IncUpdateState() {
  if (!Running() || (PendingChanges() & kRestartChanged) == 0) {
    TConfigObject::IncUpdateState();
    return;
  }
  TBaseConfigObject::IncUpdateState();
  try {
    DoDeactivate();
    DoActivate();
  } catch (...) {
    // Inside the closing bracket: the switch runs no further restart, and DoDeactivate tidies
    // what the failed DoActivate may have begun.
    SetActive(false);
    throw;
  }
}
