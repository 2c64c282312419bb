#pragma once

#include "GUI/TBaseListTreeView.h"

class IObservableList;

// A list view of an observable list that also repaints the row of an item when the list forwards
// the item's change ("LIST_ITEMCHANGE") or its metadata's ("LIST_METADATACHANGE").
class TObservableListTreeView : public TBaseListTreeView {
public:
  TObservableListTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
  // Where the list's interface is known: a view derived from this one need not include it.
  ~TObservableListTreeView() override;

  const Ref<IObservableList>& ObservableList() const { return fObservableList; }

protected:
  // The message types of item and metadata changes, when the list names them otherwise.
  void SetItemChangeMessages(const QString& iItemChange, const QString& iMetadataChange) {
    fListItemChangeMessage = iItemChange;
    fMetadataChangeMessage = iMetadataChange;
  }
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  void DoSetList(const Ref<IBaseList>& iList) override;
  // The item's row is shown anew.
  virtual void ItemChanged(const Ref<IInterface>& iItem, TListTreeNode& ioNode);
  virtual void MetadataChanged(const Ref<IInterface>&, TListTreeNode&) {}

private:
  Ref<IObservableList> fObservableList;
  QString fListItemChangeMessage;
  QString fMetadataChangeMessage;
};
