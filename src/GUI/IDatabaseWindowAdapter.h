#pragma once

#include "GUI/IInstanceFormAdapter.h"

#include <functional>

class IDBConnection;
class IPlaylist;

// The factory record of the database window, registered under this interface by the module that
// has the database front end; the station's window opens its libraries through it without linking
// that front end.
class IDatabaseWindowAdapter : public virtual IInstanceFormAdapter {
public:
  static constexpr TGUID IID = "{6C0B5F0E-3D7A-4C8B-9E21-7A4D2F9B1C63}"_guid;

  // A new database window on the connected library, a window of its own with its own taskbar
  // button that iOwner frees; iOnInsertItems receives the items the user sends to playout. Main
  // thread.
  virtual TBaseInstanceForm* CreateDatabaseWindow(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                                  const Ref<IDBConnection>& iDatabase,
                                                  std::function<void(const Ref<IPlaylist>& iItems)> iOnInsertItems) = 0;
};
