/*
 * Passes a playlist refresh on to TDBAdvertisingScheduler, with the library connection the caller
 * names.
 */
#include "modules/DBAdvertising/TDBAdvertisingUpdater.h"

#include "DB/TDBAdvertisingScheduler.h"
#include "Classes/Instance/IDBConnection.h"

const TInstanceObjectClass& TDBAdvertisingUpdater::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDBAdvertisingUpdater, TUpdateObject>(
      QStringLiteral("TDBAdvertisingUpdater"), {});
  return info;
}

void TDBAdvertisingUpdater::UpdateAdvertising(const Ref<IPlaylist>& iPlaylist, const Ref<IDBConnection>& iDatabase,
                                              int& oInspected, int& oChanged, QStringList& oMessages) {
  // The scheduler takes the changed count before the inspected one, the reverse of this method;
  // both are int&, so a swap would still compile.
  TDBAdvertisingScheduler::UpdateAdvertising(Instance(), iPlaylist, iDatabase, {}, oMessages, oChanged, oInspected);
}
