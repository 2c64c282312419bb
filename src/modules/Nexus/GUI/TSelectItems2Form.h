#pragma once

#include "Classes/Base/Ref.h"

#include <QDialog>

class IStrings;
class QCheckBox;
class QListWidget;

// "Select Items": a pick-several list with "Select all", whose box shows whether no, every or some
// lines are selected (ticking it selects every line, unticking clears the selection). Main thread.
class TSelectItems2Form : public QDialog {
public:
  explicit TSelectItems2Form(QWidget* iOwner = nullptr);

  // The lines of the list, none selected.
  void SetItems(const Ref<IStrings>& iItems);
  void SelectAll();
  bool GetSelected(int iIndex) const;

  QListWidget* const lbItems;
  QCheckBox* const cbSelectAll;

private:
  void cbSelectAllClick();
  // Unticked for no selected line, ticked for all, grayed for some.
  void UpdateSelectAll();
};
