#pragma once

#include "GUI/Clipboard.h"
#include "GUI/ISerializableListDragSource.h"
#include "GUI/TObservableListTreeView.h"

#include <functional>

class ISerializableList;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;

// A list view of a serializable list with Copy, Cut and Paste through the list's own clipboard
// format (its XML, also as plain text) and drag and drop: within the view items move, from views of
// compatible lists a copy of the dragged items is inserted.
class TSerializableListTreeView : public TObservableListTreeView, public ISerializableListDragSource {
public:
  TSerializableListTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
  // Where the list's interface is known: a view derived from this one need not include it.
  ~TSerializableListTreeView() override;

  const Ref<ISerializableList>& SerializableList() const { return fSerializableList; }
  TClipboardFormat ClipboardFormat() const { return fClipboardFormat; }

  void CopySelection();
  void CutSelection();
  virtual void Paste();
  // Puts the list's XML under the list's format and as text (on an open clipboard).
  void CopyToClipboard(const Ref<ISerializableList>& iList);
  // A new list of the shown list's kind loaded from the clipboard's data in the list's format.
  Ref<ISerializableList> GetClipboardList();

  // Whether items dragged from iSource may be dropped on the row (none: the empty area).
  bool CanDropFrom(QObject* iSource, TListTreeNode* iTarget);
  // Drops what iSource drags at the row; the same view moves its selection.
  void DropFrom(QObject* iSource, TListTreeNode* iTarget, TDropMode iMode);

  // ISerializableListDragSource; the view is not reference counted (its owner frees it).
  void AddRef() const noexcept override {}
  void Release() const noexcept override {}
  bool HasDragData(const TGUID& iGUID) override;
  Ref<ISerializableList> GetDragData(const TGUID& iGUID) override;
  int GetDragDataLevel(const Ref<ISerializableList>& iParentList) override;

  void PopupMenuPopup() override;

  // Drags the view does not take itself go to its owner: OnDragOver tells whether the owner takes
  // the drop, OnDragDrop receives it (and accepts or ignores the event).
  std::function<bool(QDragMoveEvent& iEvent)> OnDragOver;
  std::function<void(QDropEvent& iEvent)> OnDragDrop;

protected:
  void DoSetList(const Ref<IBaseList>& iList) override;
  // Empties the clipboard and puts the list there (nothing for an empty list).
  virtual void PutOnClipboard(const Ref<ISerializableList>& iList);
  QAction* PasteAction() const { return fMIPaste; }
  // Inserts a copy of the dragged items with their metadata.
  virtual void InsertDragData(const Ref<IBaseList>& iList, int iIndex, const Ref<ISerializableList>& iData);
  // Whether a drag may start with this selection.
  virtual bool CanStartDrag();
  // Whether a drop from iSource is considered at all (the configured-object view takes its own only).
  virtual bool AcceptsDragSource(QObject* iSource);

  void startDrag(Qt::DropActions iActions) override;
  void dragEnterEvent(QDragEnterEvent* iEvent) override;
  void dragMoveEvent(QDragMoveEvent* iEvent) override;
  void dropEvent(QDropEvent* iEvent) override;

private:
  TDropMode DropModeOf(const QDropEvent& iEvent, TListTreeNode*& oTarget);
  void MoveSelection(TListTreeNode* iTarget, TDropMode iMode);

  Ref<ISerializableList> fSerializableList;
  TClipboardFormat fClipboardFormat = 0;
  QAction* fMICopy = nullptr;
  QAction* fMICut = nullptr;
  QAction* fMIPaste = nullptr;
};
