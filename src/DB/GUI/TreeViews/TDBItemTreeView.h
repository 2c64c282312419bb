#pragma once

#include "DB/GUI/TreeViews/TDBQueryTreeView.h"

// The library's item list: the items of "/items" that a filter (the browser tree's selection)
// names, with their ID, title, artist and duration. Main thread.
class TDBItemTreeView : public TDBQueryTreeView {
public:
  enum TColumnIndex : int { icID, icTitle, icArtist, icDuration };

  TDBItemTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase);

  // Lists the items that match the parameters ("folder", "artist", ...; null: every item).
  void SetItemFilter(const Ref<IStrings>& iParameters);
  // Lists nothing.
  void ClearItemFilter();
  // The IDs of the selected rows, in list order.
  QStringList SelectedIDs() const;

protected:
  QString CellText(const Ref<IPersistentObject>& iObject, int iColumn) const override;
  QVariant SortKey(const Ref<IPersistentObject>& iObject, int iColumn) const override;
};
