/*
 * Sets the check states of a list widget in bulk and can return them to a remembered state. Each
 * action changes the rows first and then notifies through SelectionChanged, so the callback sees
 * the finished result.
 */
#include "GUI/TCheckListBoxPopupMenu.h"

#include "Classes/Base/Translate.h"

#include <QListWidget>

#include <algorithm>

TCheckListBoxPopupMenu::TCheckListBoxPopupMenu(QListWidget& iBox) : QMenu(&iBox), fBox(iBox) {
  connect(addAction(Translate("Select all")), &QAction::triggered, this, [this] { SelectAll(); });
  connect(addAction(Translate("Select none")), &QAction::triggered, this, [this] { SelectNone(); });
  connect(addAction(Translate("Reset selection")), &QAction::triggered, this, [this] { ResetSelection(); });
  UpdateInitialState();
}

// Only a full check counts as checked, so a partially checked row comes back unchecked on reset.
void TCheckListBoxPopupMenu::UpdateInitialState() {
  fInitialState.clear();
  for (int row = 0; row < fBox.count(); ++row)
    fInitialState.append(fBox.item(row)->checkState() == Qt::Checked);
  SelectionChanged();
}

void TCheckListBoxPopupMenu::SetAll(Qt::CheckState iState) {
  // Disabled rows too: the menu sets what the list holds, not what the user may click.
  for (int row = 0; row < fBox.count(); ++row) fBox.item(row)->setCheckState(iState);
  SelectionChanged();
}

void TCheckListBoxPopupMenu::ResetSelection() {
  // The list may have grown or shrunk since the states were remembered. With 3 states and 5 rows,
  // rows 0 to 2 are reset and the other two keep theirs.
  for (int row = 0; row < std::min<int>(fBox.count(), fInitialState.size()); ++row)
    fBox.item(row)->setCheckState(fInitialState[row] ? Qt::Checked : Qt::Unchecked);
  SelectionChanged();
}

void TCheckListBoxPopupMenu::SelectionChanged() {
  if (OnSelectionChange) OnSelectionChange(*this);
}

TCheckListBoxPopupMenu& EnsureCheckListBoxPopupMenu(QListWidget& ioBox) {
  if (auto* menu = ioBox.findChild<TCheckListBoxPopupMenu*>(QString(), Qt::FindDirectChildrenOnly))
    return *menu;
  auto* menu = new TCheckListBoxPopupMenu(ioBox);
  ioBox.setContextMenuPolicy(Qt::CustomContextMenu);
  // The requested position is relative to the viewport, hence the mapping through it.
  QObject::connect(
      &ioBox, &QWidget::customContextMenuRequested, menu,
      [&ioBox, menu](const QPoint& iPosition) { menu->popup(ioBox.viewport()->mapToGlobal(iPosition)); });
  return *menu;
}
