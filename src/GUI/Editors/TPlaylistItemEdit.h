#pragma once

#include "Classes/Base/Ref.h"

#include <QLineEdit>

#include <functional>

class IInstanceData;
class IPlaylistItem;
class QAction;
class TPlaylistDropTarget;

// A read-only box that holds one playlist item: it shows "artist - title" (the title alone without
// artist), a clear button at its right and an edit button at its left (both only with an item),
// and takes the first item of a list dragged from a view of the program or dropped from outside
// it. Every change made through the box is told by OnItemChange; setting Item is not. Main thread.
class TPlaylistItemEdit : public QLineEdit {
public:
  TPlaylistItemEdit(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  const Ref<IPlaylistItem>& Item() const { return fItem; }
  void SetItem(const Ref<IPlaylistItem>& iValue);
  std::function<void(TPlaylistItemEdit& iSender)> OnItemChange;

  QAction* ClearButton() const { return fClearButton; }
  QAction* EditButton() const { return fEditButton; }
  TPlaylistDropTarget* DropTarget() const { return fDropTarget; }

  // The clear button: no item.
  void ClearClick();
  // The edit button: the item properties dialog on the item itself.
  void EditClick();
  // Whether a view of the program dragging from iSource offers playlist items; a drop takes a copy
  // of the first of them.
  bool CanDropFrom(QObject* iSource) const;
  bool DropFrom(QObject* iSource);

protected:
  void dragEnterEvent(QDragEnterEvent* iEvent) override;
  void dragMoveEvent(QDragMoveEvent* iEvent) override;
  void dropEvent(QDropEvent* iEvent) override;

private:
  void ShowItem();
  void TakeItem(const Ref<IPlaylistItem>& iItem);

  const Ref<IInstanceData> fInstance;
  Ref<IPlaylistItem> fItem;
  QAction* fClearButton;
  QAction* fEditButton;
  TPlaylistDropTarget* fDropTarget;
};
