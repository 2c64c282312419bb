#pragma once

#include "Classes/Lists/IObservableList.h"
#include "Classes/Lists/TBaseList.h"

#include <QHash>

// A base list of observable items. The items' change messages arrive on the list's queue and are
// collected per item; a burst of them leaves the list as one "LIST_ITEMCHANGE" per item with the
// bits merged, once the queue runs empty. Metadata changes become "LIST_METADATACHANGE" naming
// the item. Change bits: 2 an item changed, 4 a metadata object changed.
class TObservableList : public TBaseList, public virtual IObservableList {
public:
  static constexpr std::uint32_t kItemChanged = 2;
  static constexpr std::uint32_t kMetadataChanged = 4;

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TObservableList(const Ref<IInstanceData>& iInstance);

  int IndexOfID(std::int64_t iID) override;
  Ref<IObservable> FindByID(std::int64_t iID) override;
  Ref<IObservable> FindByMetadataID(std::int64_t iID) override;

protected:
  void DoProcessMessageEx(const Ref<IBaseMessage>& iMessage, int iRemaining, bool iIsLast) override;
  void SendChangeMessage() override;
  // Every item must be observable; checked before the item is stored.
  void ValidateItem(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex) override;
  void ItemAdded(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex) override;
  void ItemRemoved(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex, bool iClearing) override;

  virtual void ItemChanged(std::uint32_t iBits, std::int64_t iItemID);
  // The item's metadata reports for it (ItemAdded does this; a metadata made later calls it).
  void IndexMetadata(std::int64_t iItemID, const Ref<IInterface>& iMetadata);
  virtual void MetadataChanged(std::uint32_t iBits, bool iBroadcastNow, std::int64_t iMetadataID);

  QString fReceivedItemChangeMessage = QStringLiteral("CHANGE");
  QString fForwardedItemChangeMessage = QStringLiteral("LIST_ITEMCHANGE");
  QString fReceivedMetadataChangeMessage = QStringLiteral("METADATA_CHANGE");
  QString fForwardedMetadataChangeMessage = QStringLiteral("LIST_METADATACHANGE");

private:
  bool fBroadcastPending = false;
  QHash<std::int64_t, std::uint32_t> fPendingItemChanges;
  QHash<std::int64_t, std::uint32_t> fPendingMetadataChanges;
  QHash<std::int64_t, Ref<IObservable>> fItemIDMap;
  QHash<std::int64_t, std::int64_t> fMetadataIDMap;
};
