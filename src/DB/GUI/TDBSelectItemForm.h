#pragma once

#include "DB/GUI/TBaseDBForm.h"

class QLineEdit;
class QWidget;
class TDBSelectItemTreeView;

// The item picker "Select Item": a search box over a list of the matching items; a double click on
// a row closes it with OK, Escape with Cancel. The list starts empty. Main thread.
class TDBSelectItemForm : public TBaseDBForm {
public:
  static const TDBFormClass& FormClassInfo();

  TDBSelectItemForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase);

  // The focused row's "DatabaseID", empty when no row is focused.
  QString GetSelectedItem() const;
  // The focused row's "Duration" in seconds, 0 when no row is focused or it has none.
  double GetSelectedItemDuration() const;
  // Lists the items that match the search box's text; an empty text asks nothing.
  void Search();

  QLineEdit* edSearch;
  QWidget* pnlTreeView;
  TDBSelectItemTreeView* TreeView() const { return fTreeView; }

private:
  TDBSelectItemTreeView* fTreeView;
};
