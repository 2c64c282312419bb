/*
 * Makes a list's observable items findable by object ID and gathers their change messages for
 * forwarding. The hooks for added and removed entries maintain two maps: item ID to item, and
 * metadata ID to item ID. Incoming change messages are merged by sender in two pending maps, and
 * SendChangeMessage turns these into messages that name the item once fBroadcastPending is set.
 */
#include "Classes/Lists/TObservableList.h"

#include "Classes/Base/Translate.h"
#include "Classes/Formats/EFormatError.h"
#include "Classes/Objects/IBaseMessage.h"

const TInstanceObjectClass& TObservableList::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TObservableList, TBaseList>(QStringLiteral("TObservableList"), {});
  return info;
}

TObservableList::TObservableList(const Ref<IInstanceData>& iInstance) : TBaseList(iInstance) {}

// Scans the entries, because the ID map holds no positions.
int TObservableList::IndexOfID(std::int64_t iID) {
  TReadGuard guard(*this);
  for (int i = 0, count = static_cast<int>(fItems.size()); i < count; ++i)
    if (const auto item = Supports<IObservable>(fItems[i]); item && item->GetObjectID() == iID) return i;
  return -1;
}

Ref<IObservable> TObservableList::FindByID(std::int64_t iID) {
  TReadGuard guard(*this);
  return fItemIDMap.value(iID);
}

// Goes from metadata ID to item ID to item; null when the first step finds nothing.
Ref<IObservable> TObservableList::FindByMetadataID(std::int64_t iID) {
  TReadGuard guard(*this);
  const auto found = fMetadataIDMap.constFind(iID);
  return found == fMetadataIDMap.cend() ? nullptr : fItemIDMap.value(*found);
}

// Runs before the entry is stored, so a throw leaves the sequence unchanged.
void TObservableList::ValidateItem(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex) {
  if (!Supports<IObservable>(iItem)) throw EListError(Translate("Interface not supported"));
  TBaseList::ValidateItem(iItem, iMetadata, iIndex);
}

void TObservableList::ItemAdded(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex) {
  TBaseList::ItemAdded(iItem, iMetadata, iIndex);
  // Not null here, because ValidateItem has already refused items without IObservable; an override
  // of that hook must keep calling this class's check.
  const Ref<IObservable> item = Supports<IObservable>(iItem);
  fItemIDMap.insert(item->GetObjectID(), item);
  IndexMetadata(item->GetObjectID(), iMetadata);
}

// Metadata that is not observable gets no entry, so its item cannot be found by metadata ID.
void TObservableList::IndexMetadata(std::int64_t iItemID, const Ref<IInterface>& iMetadata) {
  if (const Ref<IObservable> metadata = Supports<IObservable>(iMetadata))
    fMetadataIDMap.insert(metadata->GetObjectID(), iItemID);
}

void TObservableList::ItemRemoved(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex,
                                  bool iClearing) {
  TBaseList::ItemRemoved(iItem, iMetadata, iIndex, iClearing);
  if (const Ref<IObservable> item = Supports<IObservable>(iItem)) fItemIDMap.remove(item->GetObjectID());
  if (const Ref<IObservable> metadata = Supports<IObservable>(iMetadata))
    fMetadataIDMap.remove(metadata->GetObjectID());
}

void TObservableList::ItemChanged(std::uint32_t iBits, std::int64_t iItemID) {
  // Bits add up per item: 1 followed by 4 leaves a single entry with 5.
  fPendingItemChanges[iItemID] |= iBits;
  AddChanged(kItemChanged);
}

void TObservableList::MetadataChanged(std::uint32_t iBits, bool iBroadcastNow, std::int64_t iMetadataID) {
  fPendingMetadataChanges[iMetadataID] |= iBits;
  // A false iBroadcastNow leaves a broadcast that was already requested in place.
  fBroadcastPending = fBroadcastPending || iBroadcastNow;
  AddChanged(kMetadataChanged);
}

void TObservableList::DoProcessMessageEx(const Ref<IBaseMessage>& iMessage, int iRemaining, bool iIsLast) {
  TBaseList::DoProcessMessageEx(iMessage, iRemaining, iIsLast);
  const QString type = iMessage->GetMessageType();
  // A change message without data gives bits 0 but still makes a pending entry.
  const std::uint32_t bits = iMessage->GetDataCount() > 0 ? iMessage->GetData(0).toUInt() : 0;
  if (type == fReceivedItemChangeMessage)
    ItemChanged(bits, iMessage->GetSender());
  else if (type == fReceivedMetadataChangeMessage)
    MetadataChanged(bits, false, iMessage->GetSender());
  fBroadcastPending = iIsLast;
}

void TObservableList::SendChangeMessage() {
  TBaseList::SendChangeMessage();
  // Without a pending broadcast both maps keep their changes and go on collecting.
  if (!fBroadcastPending) return;
  fBroadcastPending = false;
  // The member is emptied before sending, so a change noted meanwhile lands in the fresh map and
  // waits for a later broadcast.
  const auto items = std::exchange(fPendingItemChanges, {});
  for (auto change = items.cbegin(); change != items.cend(); ++change)
    SendMessageWithData(fForwardedItemChangeMessage,
                        {QVariant::fromValue<qint64>(change.key()), QVariant::fromValue<uint>(change.value())});
  const auto metadata = std::exchange(fPendingMetadataChanges, {});
  for (auto change = metadata.cbegin(); change != metadata.cend(); ++change) {
    // The message names the item, not the metadata: a change of metadata 70 filed under item 12
    // goes out as 12. Metadata removed since its change has no entry left and is skipped.
    const auto item = fMetadataIDMap.constFind(change.key());
    if (item != fMetadataIDMap.cend())
      SendMessageWithData(fForwardedMetadataChangeMessage,
                          {QVariant::fromValue<qint64>(*item), QVariant::fromValue<uint>(change.value())});
  }
}
