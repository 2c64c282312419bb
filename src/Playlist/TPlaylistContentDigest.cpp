/*
 * Builds an MD5 digest in two levels: each entry is reduced to a 16-byte part, the parts are
 * joined in list order and hashed, and that hash follows the list's own fields into the final
 * digest. Of either patches the parts of the reported entries or rebuilds the whole row; both ways
 * go through EntryPart, whose cache decides what is serialised. Continue fills the row and the
 * cache from another digest, so that a later Of finds them in place.
 */
#include "Playlist/TPlaylistContentDigest.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/TPlaylist.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Lists/ISerializableListMetadata.h"
#include "Classes/Objects/IUpdateObject.h"
#include "Classes/Serialization/TPersistentClassInfo.h"
#include "Classes/Serialization/TPersistentField.h"
#include "Classes/Serialization/TSerializableObject.h"

#include <QCryptographicHash>

#include <algorithm>


namespace {

QByteArray DigestOfText(const QString& iText) {
  return QCryptographicHash::hash(iText.toUtf8(), QCryptographicHash::Md5);
}

// The playlist's own fields (not its entries), each as its key and its value's text.
void AddOwnFields(QCryptographicHash& ioDigest, TSerializableObject& iList) {
  for (const TPersistentField* field : iList.PersistentInfo().FieldsByKey()) {
    // Stays empty for a null string list or nested object, which therefore digests like an empty
    // value: the key and the equals sign alone.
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
    // Hashing each field first gives it a fixed 16 bytes, so the end of one value cannot run into
    // the next key.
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

QByteArray TPlaylistContentDigest::EntryPart(IPlaylist& iPlaylist, int iIndex, const QByteArray* iKnown) {
  const Ref<ISerializable> item = iPlaylist.GetSerializableListItem(iIndex);
  const Ref<ISerializableListMetadata> metadata = iPlaylist.GetSerializableListMetadata(iIndex);
  const Ref<IUpdateObject> itemState = Supports<IUpdateObject>(item);
  const Ref<IUpdateObject> metadataState = Supports<IUpdateObject>(metadata);
  // Without update states a change could not be noticed, so such an entry is never cached.
  if (!itemState || (metadata && !metadataState)) return iKnown ? *iKnown : EntryDigest(item, metadata);
  const std::int64_t metadataID = metadataState ? metadataState->GetObjectID() : 0;
  // The states are read before the entry is serialised, so a change arriving in between leaves an
  // older state stored and the next look serialises again.
  const int itemUpdates = itemState->GetUpdateState();
  const int metadataUpdates = metadataState ? metadataState->GetUpdateState() : 0;
  // The key is the item alone: an item listed twice with different metadata replaces its own cache
  // entry each time, which costs a save but still gives the right part. A new entry needs the
  // added flag, as its zeros could match real states while its digest is empty.
  const auto [found, added] = fEntries.try_emplace(itemState->GetObjectID());
  TEntry& entry = found->second;
  if (iKnown) {
    entry = {metadataID, itemUpdates, metadataUpdates, *iKnown, 0};
  } else if (added || entry.MetadataID != metadataID || entry.ItemState != itemUpdates ||
             entry.MetadataState != metadataUpdates) {
    entry = {metadataID, itemUpdates, metadataUpdates, EntryDigest(item, metadata), 0};
  }
  entry.Seen = fCalls;
  return entry.Digest;
}

void TPlaylistContentDigest::Continue(IPlaylist& iPlaylist, const TPlaylistContentDigest& iSameContent) {
  const int count = iPlaylist.GetCount();
  const qsizetype partSize = QCryptographicHash::hashLength(QCryptographicHash::Md5);
  // Only the length is checked here, 48 bytes for three entries; that the contents agree is up to
  // the caller.
  if (iSameContent.fParts.size() != count * partSize) {
    Of(iPlaylist);
    return;
  }
  ++fCalls;
  fEntries.clear();
  fParts = iSameContent.fParts;
  fPartsDigest = iSameContent.fPartsDigest;
  for (int i = 0; i < count; ++i) {
    const QByteArray part = fParts.mid(i * partSize, partSize);
    EntryPart(iPlaylist, i, &part);
  }
  // From here the list reports the entries that change, as after a first call.
  if (auto* playlist = dynamic_cast<TPlaylist*>(&iPlaylist)) playlist->TakeContentChanges(fChanged);
}

QString TPlaylistContentDigest::Of(IPlaylist& iPlaylist) {
  const int count = iPlaylist.GetCount();
  ++fCalls;
  auto* playlist = dynamic_cast<TPlaylist*>(&iPlaylist);
  const qsizetype partSize = QCryptographicHash::hashLength(QCryptographicHash::Md5);
  if (playlist && playlist->TakeContentChanges(fChanged) && fParts.size() == count * partSize) {
    if (!fChanged.empty()) {
      for (const int index : fChanged) {
        const QByteArray part = EntryPart(iPlaylist, index);
        // Overwrites in place, bytes 32 to 47 for index 2. The non-const begin() detaches fParts
        // first, so a digest it was taken over from keeps its own bytes.
        std::copy(part.begin(), part.end(), fParts.begin() + index * partSize);
      }
      fPartsDigest = QCryptographicHash::hash(fParts, QCryptographicHash::Md5);
    }
  } else {
    fParts.clear();
    fParts.reserve(count * partSize);
    // The full walk stamps the cached entries still listed with this call's number, which the
    // pruning below relies on; after a partial pass it would drop unchanged ones. With 100
    // entries, pruning starts at 265 cached.
    for (int i = 0; i < count; ++i) fParts.append(EntryPart(iPlaylist, i));
    fPartsDigest = QCryptographicHash::hash(fParts, QCryptographicHash::Md5);
    // The entries no longer listed go once they are as many as those listed, so that the cache
    // never outgrows the playlist by more than that.
    if (fEntries.size() > 2 * std::size_t(count) + 64)
      std::erase_if(fEntries, [this](const auto& iEntry) { return iEntry.second.Seen != fCalls; });
  }
  QCryptographicHash digest(QCryptographicHash::Md5);
  AddOwnFields(digest, *iPlaylist.GetImplementor());
  digest.addData(fPartsDigest);
  return QString::fromLatin1(digest.result().toHex());
}
