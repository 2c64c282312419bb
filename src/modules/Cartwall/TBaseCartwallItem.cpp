/*
 * Holds what all carts share: ID, position, size, options and triggers, with one field table that
 * describes their XML form. Setters record what changed inside an update. The trigger list reports
 * through the cart's queue instead, and DoProcessMessage turns its messages into a change of the
 * whole cart.
 */
#include "modules/Cartwall/TBaseCartwallItem.h"

#include "modules/Cartwall/TCartwallTriggerList.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TDefaultMessageQueue.h"
#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TBaseCartwallItem::ClassInfo() {
  // The index and the selection are not in this table, so they are not stored with the cart.
  static const auto info = TInstanceObjectClass::Declare<TBaseCartwallItem, TSerializableObject>(
      QStringLiteral("TBaseCartwallItem"),
      {PersistentXMLNodeNameAttribute(QStringLiteral("CartwallItem")),
       ClassTypeDescriptionAttribute(QStringLiteral("Cartwall item")),
       PersistentFieldsAttribute({
           PersistentString(&TBaseCartwallItem::fID, QStringLiteral("ID")).AsXMLAttribute(),
           PersistentInteger(&TBaseCartwallItem::fLeft, QStringLiteral("Left"), 0)
               .AsXMLAttribute(),
           PersistentInteger(&TBaseCartwallItem::fTop, QStringLiteral("Top"), 0)
               .AsXMLAttribute(),
           PersistentInteger(&TBaseCartwallItem::fWidth, QStringLiteral("Width"), 1)
               .AsXMLAttribute(),
           PersistentInteger(&TBaseCartwallItem::fHeight, QStringLiteral("Height"), 1)
               .AsXMLAttribute(),
           PersistentEnumSet(&TBaseCartwallItem::fOptions, QStringLiteral("Options"), QStringLiteral("Option")),
           PersistentSerializable(&TBaseCartwallItem::fTriggers, QStringLiteral("Triggers"), 0,
                                  TPersistentField::kAllBits, true),
       })});
  return info;
}

TBaseCartwallItem::TBaseCartwallItem(const Ref<IInstanceData>& iInstance)
    : TSerializableObject(iInstance), fTriggers(MakeRef<TCartwallTriggerList>(iInstance, true)) {
  ApplyFieldDefaults(ClassInfo());
  // The cart's player listens for this message type and picks its reaction by the change bits sent
  // with it.
  fChangeMessage = kCartwallItemChange;
  fTriggers->SetSharedLock(Mutex());
}

TBaseCartwallItem::~TBaseCartwallItem() {
  MarkDeleting();
  if (TMessageQueue* queue = MessageQueue()) queue->EndObserve(fTriggers.Get());
}

TRect TBaseCartwallItem::GetRect() {
  TReadGuard guard(*this);
  // Right and bottom are sums: left 2 and width 3 give right 5, and SetRect gets the width back as
  // 5 - 2 = 3.
  return {fLeft, fTop, fLeft + fWidth, fTop + fHeight};
}

void TBaseCartwallItem::SetRect(const TRect& iValue) {
  TUpdateGuard guard(*this);
  fLeft = iValue.Left;
  fTop = iValue.Top;
  fWidth = iValue.Right - iValue.Left;
  fHeight = iValue.Bottom - iValue.Top;
  // Nothing is compared first, so setting the same rectangle again also counts as a change.
  AddChanged(kAllChanged);
}

void TBaseCartwallItem::SetOptions(const TCartwallItemOptions& iValue) {
  TUpdateGuard guard(*this);
  if (iValue == fOptions) return;
  DoSetOptions(iValue);
  AddChanged(kChangedOptions);
}

void TBaseCartwallItem::SetMutex(const Ref<IMutex>& iMutex) {
  TSerializableObject::SetMutex(iMutex);
  // The list has to follow the cart to the new mutex; left on the old one, the two would no longer
  // exclude each other.
  if (fTriggers) fTriggers->SetSharedLock(iMutex);
}

std::unique_ptr<TMessageQueue> TBaseCartwallItem::CreateMessageQueue() {
  auto queue = std::make_unique<TDefaultMessageQueue>(Instance(), false, ClassType().Name());
  queue->BeginObserve(fTriggers.Get());
  return queue;
}

void TBaseCartwallItem::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TSerializableObject::DoProcessMessage(iMessage);
  // Derived carts add other senders to this queue, such as the playlist item, so the sender is
  // checked before the type.
  if (iMessage->GetSender() != fTriggers->GetObjectID()) return;
  const QString type = iMessage->GetMessageType();
  if (type == QLatin1String("LIST_CHANGE") || type == kCartwallTriggersItemChange) AddChanged(kAllChanged);
}
