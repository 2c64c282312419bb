/*
 * Describes the rule list to the serializer and narrows the generic list to rules. Entries are
 * kept by the base class, and this code only gives them their type: once when an entry is fetched
 * and once when a stored one needs an object to load into.
 */
#include "DB/TDBTransitionRuleList.h"

#include "DB/TDBTransitionRule.h"
#include "Classes/Serialization/TPersistentField.h"

const TInstanceObjectClass& TDBTransitionRuleList::ClassInfo() {
  // Built once, on the first call, even when several threads make that call together.
  static const auto info = TInstanceObjectClass::Declare<TDBTransitionRuleList, TSerializableList>(
      QStringLiteral("TDBTransitionRuleList"),
      {PersistentXMLNodeNameAttribute(QStringLiteral("TransitionRules")),
       SerializableListGUIDsAttribute(IDBTransitionRuleList::IID, IDBTransitionRule::IID)});
  return info;
}

TDBTransitionRuleList::TDBTransitionRuleList(const Ref<IInstanceData>& iInstance) : TSerializableList(iInstance) {}

Ref<IDBTransitionRule> TDBTransitionRuleList::GetItem(int iIndex) {
  return Supports<IDBTransitionRule>(GetListItem(iIndex));
}

Ref<ISerializable> TDBTransitionRuleList::CreateItemByClassID(const std::vector<Ref<IFactoryClass>>&,
                                                              const QString&) {
  return MakeRef<TDBTransitionRule>(Instance());
}
