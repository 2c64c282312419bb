/*
 * Gives the inherited list code an XML name and an element type, so that it can store and read
 * hour templates.
 */
#include "DB/TDBTemplateList.h"

#include "DB/TDBTemplate.h"
#include "Classes/Serialization/TPersistentField.h"

const TInstanceObjectClass& TDBTemplateList::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDBTemplateList, TSerializableList>(
      QStringLiteral("TDBTemplateList"),
      {PersistentXMLNodeNameAttribute(QStringLiteral("Templates")),
       SerializableListGUIDsAttribute(IDBTemplateList::IID, IDBTemplate::IID)});
  return info;
}

TDBTemplateList::TDBTemplateList(const Ref<IInstanceData>& iInstance) : TSerializableList(iInstance) {}

Ref<IDBTemplate> TDBTemplateList::GetItem(int iIndex) { return Supports<IDBTemplate>(GetListItem(iIndex)); }

// Both arguments are ignored, which is why GetItemClasses can return an empty list.
Ref<ISerializable> TDBTemplateList::CreateItemByClassID(const std::vector<Ref<IFactoryClass>>&, const QString&) {
  return MakeRef<TDBTemplate>(Instance());
}
