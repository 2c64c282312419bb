#pragma once

#include "DB/GUI/TreeViews/TDBQueryTreeView.h"

// The library's storages with their default locations and item counts; loads on creation.
class TDBStorageTreeView : public TDBQueryTreeView {
public:
  enum TColumnIndex : int { scID, scName, scDefaultLocation, scItems };

  TDBStorageTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase);

protected:
  QString CellText(const Ref<IPersistentObject>& iObject, int iColumn) const override;
  QVariant SortKey(const Ref<IPersistentObject>& iObject, int iColumn) const override;
};
