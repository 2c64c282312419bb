#pragma once

#include "Classes/Base/Ref.h"

#include <QHash>
#include <QString>

#include <functional>

class IDBConnection;
class IInstanceData;
class IPlaylistItem;

// Library items by database ID, each loaded once and handed out as a fresh copy on every request,
// so that callers may change and place their copies freely. An item that cannot be loaded raises,
// or, with a handler installed, is replaced by the handler's item (the failure is not kept: the
// next request asks the database again). Owned by its creator and used by one thread.
class TDBItemCache {
public:
  // Given the ID and the failure's message, the item to use instead; must always give one.
  using TInvalidItemEvent = std::function<Ref<IPlaylistItem>(const QString& iID, const QString& iMessage)>;

  TDBItemCache(Ref<IInstanceData> iInstance, Ref<IDBConnection> iDatabase);
  ~TDBItemCache();
  TDBItemCache(const TDBItemCache&) = delete;
  TDBItemCache& operator=(const TDBItemCache&) = delete;

  void SetOnInvalidItem(TInvalidItemEvent iHandler) { fOnInvalidItem = std::move(iHandler); }

  // A copy of the item; true when it came from the cache or the database, false when the handler
  // supplied it.
  bool CreatePlaylistItemEx(const QString& iID, Ref<IPlaylistItem>& oItem);
  Ref<IPlaylistItem> CreatePlaylistItem(const QString& iID);

private:
  const Ref<IInstanceData> fInstance;
  const Ref<IDBConnection> fDatabase;
  // Exact, case-sensitive IDs.
  QHash<QString, Ref<IPlaylistItem>> fCache;
  TInvalidItemEvent fOnInvalidItem;
};
