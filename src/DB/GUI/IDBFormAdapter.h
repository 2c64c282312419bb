#pragma once

#include "GUI/IInstanceFormAdapter.h"

class IDBConnection;

// The factory record of a database form class: database forms are made on a connection.
class IDBFormAdapter : public virtual IInstanceFormAdapter {
public:
  static constexpr TGUID IID = "{50EFD729-D129-4405-8244-B91B88E4A841}"_guid;

  // A new form of the class on that connection, owned by iOwner (none: a window of its own) or by
  // the caller; main thread.
  virtual TBaseInstanceForm* CreateDBForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                          const Ref<IDBConnection>& iDatabase) = 0;
};
