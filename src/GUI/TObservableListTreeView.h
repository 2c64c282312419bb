#pragma once

#include "GUI/TBaseListTreeView.h"

#include <QHash>

#include <cstdint>
#include <vector>

class IObservableList;

// A list view of an observable list that also repaints the row of an item when the list forwards
// the item's change ("LIST_ITEMCHANGE") or its metadata's ("LIST_METADATACHANGE"). The changes of a
// batch of queued messages are taken as one after the batch's synchronisation: each item once, in
// the order of its first change.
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
  void DoProcessMessageEx(const Ref<IBaseMessage>& iMessage, int iRemaining, bool iIsLast) override;
  void DoSetList(const Ref<IBaseList>& iList) override;
  // The item's row is shown anew.
  virtual void ItemChanged(const Ref<IInterface>& iItem, TListTreeNode& ioNode);
  virtual void MetadataChanged(const Ref<IInterface>&, TListTreeNode&) {}

private:
  // Bits of the changes an item waits for.
  enum : unsigned { kItemChange = 1, kMetadataChange = 2 };
  void ApplyPendingChanges();

  Ref<IObservableList> fObservableList;
  // The items' object IDs in the order of their first change, and what changed.
  std::vector<std::int64_t> fPendingOrder;
  QHash<std::int64_t, unsigned> fPendingChanges;
  QString fListItemChangeMessage;
  QString fMetadataChangeMessage;
};
