#pragma once

#include "DB/GUI/IDBFormAdapter.h"

#include "GUI/TBaseInstanceFormAdapter.h"

class TDBFormClass;

// The factory record of a database form class; class ID, description, category, priority and
// colour come from the class's attributes as for every form class.
class TBaseDBFormAdapter : public TBaseInstanceFormAdapter, public virtual IDBFormAdapter {
public:
  explicit TBaseDBFormAdapter(const TDBFormClass& iDBClass);

  TBaseInstanceForm* CreateDBForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                  const Ref<IDBConnection>& iDatabase) override;

private:
  const TDBFormClass& fDBClass;
};
