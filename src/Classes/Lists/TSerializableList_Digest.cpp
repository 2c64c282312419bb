// The digest of the list's saved form, kept per entry.
#include "Classes/Lists/TSerializableList.h"

#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Objects/IUpdateObject.h"
#include "Classes/Objects/TReadGuard.h"

#include <QCryptographicHash>

#include <utility>

QByteArray TSerializableList::EntryDigest(std::size_t iIndex) {
  return QCryptographicHash::hash(SaveEntry(iIndex)->AsJSon(false, true).toUtf8(), QCryptographicHash::Md5);
}

QString TSerializableList::ContentDigest() {
  TReadGuard guard(*this);
  QCryptographicHash digest(QCryptographicHash::Md5);
  // The list's own fields, then each entry's digest in list order.
  const Ref<IPersistentObject> own = CreatePersistentObject();
  TObservableList::WritePersistentData(0, own);
  digest.addData(own->AsJSon(false, true).toUtf8());
  std::unordered_map<std::int64_t, TEntryDigest> kept;
  kept.reserve(fItems.size());
  for (std::size_t i = 0; i < fItems.size(); ++i) {
    const Ref<IUpdateObject> item = Supports<IUpdateObject>(fItems[i]);
    if (!item) {
      digest.addData(EntryDigest(i));
      continue;
    }
    const Ref<IUpdateObject> metadata = fSerializeMetadata ? Supports<IUpdateObject>(fMetadata[i]) : nullptr;
    TEntryDigest entry{metadata ? metadata->GetObjectID() : 0, item->GetUpdateState(),
                       metadata ? metadata->GetUpdateState() : 0, {}};
    const std::int64_t id = item->GetObjectID();
    if (const auto known = fEntryDigests.find(id);
        known != fEntryDigests.end() && known->second.MetadataID == entry.MetadataID &&
        known->second.ItemState == entry.ItemState && known->second.MetadataState == entry.MetadataState)
      entry.Digest = known->second.Digest;
    else
      entry.Digest = EntryDigest(i);
    digest.addData(entry.Digest);
    kept.insert_or_assign(id, std::move(entry));
  }
  // Only the entries listed now are kept, so that the cache never outgrows the list.
  fEntryDigests = std::move(kept);
  return QString::fromLatin1(digest.result().toHex());
}
