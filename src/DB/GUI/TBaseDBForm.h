#pragma once

#include "DB/GUI/TDBFormClass.h"

#include "GUI/TBaseInstanceForm.h"

class IDBConnection;

// Base of the database front end's windows and views: an instance form on one library connection.
// The connection is set before a descendant's constructor body runs, so every descendant builds
// its connection-dependent controls there; the form holds a counted reference, never owns the
// connection. A null connection is kept as it is. Main thread.
class TBaseDBForm : public TBaseInstanceForm {
public:
  static const TDBFormClass& FormClassInfo();

  TBaseDBForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase);

  const Ref<IDBConnection>& Database() const { return fDatabase; }

protected:
  TBaseDBForm(const TFormClass& iClass, QWidget* iOwner, const Ref<IInstanceData>& iInstance,
              const Ref<IDBConnection>& iDatabase);

  const Ref<IDBConnection> fDatabase;
};
