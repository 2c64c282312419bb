/*
 * Keeps a cart's triggers as a typed list: it creates them when read, hands them out by their
 * trigger interface and passes on their change messages under a name of its own.
 */
#include "modules/Cartwall/TCartwallTriggerList.h"

#include "modules/Cartwall/TCartwallTrigger.h"
#include "Classes/Objects/IFactoryClass.h"
#include "Classes/Serialization/TPersistentField.h"

const TInstanceObjectClass& TCartwallTriggerList::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TCartwallTriggerList, TSerializableList>(
      QStringLiteral("TCartwallTriggerList"),
      {PersistentXMLNodeNameAttribute(QStringLiteral("CartwallTriggers")),
       SerializableListGUIDsAttribute(ICartwallTriggerList::IID, ICartwallTrigger::IID)});
  return info;
}

TCartwallTriggerList::TCartwallTriggerList(const Ref<IInstanceData>& iInstance, bool iOwnsObjects)
    : TSerializableList(iInstance, iOwnsObjects) {
  // This has to be the message TCartwallTrigger sends as its own change, or the list would not
  // recognise it.
  fReceivedItemChangeMessage = kCartwallTriggerChange;
  fForwardedItemChangeMessage = kCartwallTriggersItemChange;
}

Ref<ICartwallTrigger> TCartwallTriggerList::GetItem(int iIndex) {
  return Supports<ICartwallTrigger>(GetListItem(iIndex));
}

// Triggers are stored without a class name, so there is nothing to choose by and both arguments go
// unused.
Ref<ISerializable> TCartwallTriggerList::CreateItemByClassID(const std::vector<Ref<IFactoryClass>>&,
                                                             const QString&) {
  return MakeRef<TCartwallTrigger>(Instance());
}
