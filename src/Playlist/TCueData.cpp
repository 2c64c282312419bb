/*
 * Specialises the general serializable list for markers, handing its items out as ICueDataItem.
 * Two overrides adapt the base class: one widens what a marker's change reports, the other filters
 * the elements being loaded.
 */
#include "Playlist/TCueData.h"

const TInstanceObjectClass& TCueData::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TCueData, TSerializableList>(
      QStringLiteral("TCueData"), {PersistentXMLNodeNameAttribute(QStringLiteral("CueData")),
                                   SerializableListGUIDsAttribute(ICueData::IID, ICueDataItem::IID)});
  return info;
}

TCueData::TCueData(const Ref<IInstanceData>& iInstance) : TSerializableList(iInstance) {}

TCueData::TCueData(const Ref<IInstanceData>& iInstance, bool iOwnsObjects)
    : TSerializableList(iInstance, iOwnsObjects) {}

Ref<ICueDataItem> TCueData::GetItem(int iIndex) {
  return Supports<ICueDataItem>(GetListItem(iIndex));
}

void TCueData::ItemChanged(std::uint32_t iBits, std::int64_t iItemID) {
  TSerializableList::ItemChanged(iBits, iItemID);
  // Comes on top of the base handling and ignores iBits, so even a change to one marker detail
  // marks everything.
  AddChanged(kAllChanged);
}

Ref<ISerializable> TCueData::CreateItemByClassID(const std::vector<Ref<IFactoryClass>>& iClasses,
                                                 const QString& iClassID) {
  // Tested before the class lookup, so that old cue position elements never reach the factory.
  if (iClassID == QStringLiteral("Marker")) return nullptr;
  return TSerializableList::CreateItemByClassID(iClasses, iClassID);
}
