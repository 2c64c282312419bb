#pragma once

#include "DB/GUI/TBaseDBFormAdapter.h"

#include "GUI/IDatabaseWindowAdapter.h"

// The factory record of the database window (IDatabaseWindowAdapter): the station's window opens
// its libraries' windows through it.
class TDBMainFormAdapter : public TBaseDBFormAdapter, public virtual IDatabaseWindowAdapter {
public:
  using TBaseDBFormAdapter::TBaseDBFormAdapter;

  TBaseInstanceForm* CreateDatabaseWindow(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                          const Ref<IDBConnection>& iDatabase,
                                          std::function<void(const Ref<IPlaylist>& iItems)> iOnInsertItems) override;
};
