#include "Playlist/TPlaylistContentDigest.h"

#include "Playlist/IPlaylist.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Lists/ISerializableListMetadata.h"
#include "Classes/Objects/IUpdateObject.h"
#include "Classes/Serialization/TPersistentClassInfo.h"
#include "Classes/Serialization/TPersistentField.h"
#include "Classes/Serialization/TSerializableObject.h"

#include <QCryptographicHash>

#include <utility>

namespace {

QByteArray DigestOfText(const QString& iText) {
  return QCryptographicHash::hash(iText.toUtf8(), QCryptographicHash::Md5);
}

// The playlist's own fields (not its entries), each as its key and its value's text.
void AddOwnFields(QCryptographicHash& ioDigest, TSerializableObject& iList) {
  for (const TPersistentField* field : iList.PersistentInfo().FieldsByKey()) {
    QString text;
    if (field->IsValue()) {
      text = field->Get(iList).toString();
    } else if (field->Strings) {
      const Ref<IStrings> strings = field->Strings(iList);
      text = strings ? strings->GetText() : QString();
    } else if (field->Object) {
      const Ref<ISerializable> nested = field->Object(iList);
      text = nested ? nested->Save(0)->AsJSon(false, true) : QString();
    }
    ioDigest.addData(DigestOfText(field->Key + u'=' + text));
  }
}

// The entry as the playlist's JSON form holds it: the item's object with its metadata's fields.
QByteArray EntryDigest(const Ref<ISerializable>& iItem, const Ref<ISerializableListMetadata>& iMetadata) {
  const Ref<IPersistentObject> entry = iItem->Save(0)->AsObject();
  if (iMetadata) entry->Merge(iMetadata->Save(0)->AsObject());
  return DigestOfText(entry->AsJSon(false, true));
}

}  // namespace

QString TPlaylistContentDigest::Of(IPlaylist& iPlaylist) {
  QCryptographicHash digest(QCryptographicHash::Md5);
  AddOwnFields(digest, *iPlaylist.GetImplementor());
  const int count = iPlaylist.GetCount();
  std::unordered_map<std::int64_t, TEntry> kept;
  kept.reserve(std::size_t(count));
  for (int i = 0; i < count; ++i) {
    const Ref<ISerializable> item = iPlaylist.GetSerializableListItem(i);
    const Ref<ISerializableListMetadata> metadata = iPlaylist.GetSerializableListMetadata(i);
    const Ref<IUpdateObject> itemState = Supports<IUpdateObject>(item);
    const Ref<IUpdateObject> metadataState = Supports<IUpdateObject>(metadata);
    if (!itemState || (metadata && !metadataState)) {
      digest.addData(EntryDigest(item, metadata));
      continue;
    }
    TEntry entry{metadataState ? metadataState->GetObjectID() : 0, itemState->GetUpdateState(),
                 metadataState ? metadataState->GetUpdateState() : 0, {}};
    const std::int64_t id = itemState->GetObjectID();
    if (const auto known = fEntries.find(id);
        known != fEntries.end() && known->second.MetadataID == entry.MetadataID &&
        known->second.ItemState == entry.ItemState && known->second.MetadataState == entry.MetadataState)
      entry.Digest = known->second.Digest;
    else
      entry.Digest = EntryDigest(item, metadata);
    digest.addData(entry.Digest);
    kept.insert_or_assign(id, std::move(entry));
  }
  // Only the entries listed now are kept, so that the cache never outgrows the playlist.
  fEntries = std::move(kept);
  return QString::fromLatin1(digest.result().toHex());
}
