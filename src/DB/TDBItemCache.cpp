/*
 * Hands out library items as clones of one cached original per ID, so that callers never hold the
 * cached object itself.
 */
#include "DB/TDBItemCache.h"

#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Instance/IDBConnection.h"

namespace {

Ref<IPlaylistItem> CopyOfItem(const Ref<IPlaylistItem>& iItem) {
  return iItem ? Supports<IPlaylistItem>(iItem->Clone()) : Ref<IPlaylistItem>();
}

}  // namespace

TDBItemCache::TDBItemCache(Ref<IInstanceData> iInstance, Ref<IDBConnection> iDatabase)
    : fInstance(std::move(iInstance)), fDatabase(std::move(iDatabase)) {}

TDBItemCache::~TDBItemCache() = default;

bool TDBItemCache::CreatePlaylistItemEx(const QString& iID, Ref<IPlaylistItem>& oItem) {
  // Cleared first, so that a rethrown failure leaves the caller with null instead of an earlier
  // item.
  oItem = {};
  bool result = true;
  const auto cached = fCache.constFind(iID);
  if (cached != fCache.constEnd()) {
    oItem = *cached;
  } else {
    try {
      oItem = fDatabase->CreatePlaylistItem(iID);
      // Reached only after a load that did not throw, which keeps failures out of the cache.
      fCache.insert(iID, oItem);
    } catch (const std::exception& error) {
      if (!fOnInvalidItem) throw;
      oItem = fOnInvalidItem(iID, QString::fromUtf8(error.what()));
      result = false;
    }
  }
  // The handler's item is cloned too, so a handler may return the same object for several IDs.
  oItem = CopyOfItem(oItem);
  return result;
}

Ref<IPlaylistItem> TDBItemCache::CreatePlaylistItem(const QString& iID) {
  Ref<IPlaylistItem> result;
  CreatePlaylistItemEx(iID, result);
  return result;
}
