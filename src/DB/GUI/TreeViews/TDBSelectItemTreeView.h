#pragma once

#include "DB/GUI/TreeViews/TDBQueryTreeView.h"

// The list inside the item picker: the items' IDs and titles.
class TDBSelectItemTreeView : public TDBQueryTreeView {
public:
  TDBSelectItemTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase);

protected:
  QString CellText(const Ref<IPersistentObject>& iObject, int iColumn) const override;
};
