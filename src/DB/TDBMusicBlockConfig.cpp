/*
 * Declares how a music block is stored and supplies its entries. The list itself is kept by the
 * base class, which gets its entry objects from the override here, while source and mode are
 * fields of the block.
 */
#include "DB/TDBMusicBlockConfig.h"

#include "DB/TDBMusicBlockConfigItem.h"
#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TDBMusicBlockConfig::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDBMusicBlockConfig, TSerializableList>(
      QStringLiteral("TDBMusicBlockConfig"),
      {PersistentXMLNodeNameAttribute(QStringLiteral("BlockConfig")),
       SerializableListGUIDsAttribute(IDBMusicBlockConfig::IID, IDBMusicBlockConfigItem::IID),
       PersistentFieldsAttribute({
           PersistentEnum(&TDBMusicBlockConfig::fSource, QStringLiteral("Source"), QStringLiteral("Internal"))
               .AsXMLAttribute(),
           PersistentEnum(&TDBMusicBlockConfig::fMode, QStringLiteral("Mode"), QStringLiteral("ExactRepeat"))
               .AsXMLAttribute(),
       })});
  return info;
}

TDBMusicBlockConfig::TDBMusicBlockConfig(const Ref<IInstanceData>& iInstance) : TSerializableList(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

Ref<IDBMusicBlockConfigItem> TDBMusicBlockConfig::GetItem(int iIndex) {
  return Supports<IDBMusicBlockConfigItem>(GetListItem(iIndex));
}

// Both arguments are ignored: GetItemClasses offers no classes to choose from, so the entry class
// is fixed here and a class name in the data has no effect.
Ref<ISerializable> TDBMusicBlockConfig::CreateItemByClassID(const std::vector<Ref<IFactoryClass>>&, const QString&) {
  return MakeRef<TDBMusicBlockConfigItem>(Instance());
}
