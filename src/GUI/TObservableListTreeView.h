#pragma once

#include "GUI/TBaseListTreeView.h"

class IObservableList;

// A list view of an observable list that also repaints the row of an item when the list forwards
// the item's change ("LIST_ITEMCHANGE") or its metadata's ("LIST_METADATACHANGE").
class TObservableListTreeView : public TBaseListTreeView {
public:
  TObservableListTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  const Ref<IObservableList>& ObservableList() const { return fObservableList; }

protected:
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  void DoSetList(const Ref<IBaseList>& iList) override;
  // The item's row is shown anew.
  virtual void ItemChanged(const Ref<IInterface>& iItem, TListTreeNode& ioNode);
  virtual void MetadataChanged(const Ref<IInterface>&, TListTreeNode&) {}

private:
  Ref<IObservableList> fObservableList;
  const QString fListItemChangeMessage;
  const QString fMetadataChangeMessage;
};
