#pragma once

#include <QList>
#include <QMenu>

#include <functional>

class QListWidget;

// The popup menu of a check list (a list of checkable rows): "Select all", "Select none" and
// "Reset selection" (back to the states remembered by UpdateInitialState). Owned by its list.
class TCheckListBoxPopupMenu : public QMenu {
public:
  explicit TCheckListBoxPopupMenu(QListWidget& iBox);

  // Remembers the current check states; owners call it after filling the list.
  void UpdateInitialState();
  void SelectAll() { SetAll(Qt::Checked); }
  void SelectNone() { SetAll(Qt::Unchecked); }
  void ResetSelection();

  // Called after each of the three actions and after UpdateInitialState.
  std::function<void(TCheckListBoxPopupMenu&)> OnSelectionChange;

private:
  void SetAll(Qt::CheckState iState);
  void SelectionChanged();

  QListWidget& fBox;
  QList<bool> fInitialState;
};

// Gives the list the menu unless it has one already; returns the list's menu.
TCheckListBoxPopupMenu& EnsureCheckListBoxPopupMenu(QListWidget& ioBox);
