#pragma once

#include "Actions/IAdvertisingUpdater.h"
#include "Classes/Objects/TUpdateObject.h"

// The advertising scheduler's refresh of a playlist's advertising containers, as the database
// playlist actions ask the factory for it.
class TDBAdvertisingUpdater : public TUpdateObject, public virtual IAdvertisingUpdater {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TUpdateObject::TUpdateObject;

  void UpdateAdvertising(const Ref<IPlaylist>& iPlaylist, const Ref<IDBConnection>& iDatabase, int& oInspected,
                         int& oChanged, QStringList& oMessages) override;
};
