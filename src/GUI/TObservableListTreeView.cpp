/*
 * Gathers change messages by object ID and turns them into row updates when the last message of a
 * batch has been handled. DoProcessMessage just notes what changed; ApplyPendingChanges later
 * finds the items and their rows and calls ItemChanged and MetadataChanged. Setting a list
 * discards what was still waiting.
 */
#include "GUI/TObservableListTreeView.h"

#include "Classes/Lists/IObservableList.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TReadGuard.h"

#include <utility>

TObservableListTreeView::TObservableListTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseListTreeView(iOwner, iInstance),
      fListItemChangeMessage(QStringLiteral("LIST_ITEMCHANGE")),
      fMetadataChangeMessage(QStringLiteral("LIST_METADATACHANGE")) {}

TObservableListTreeView::~TObservableListTreeView() = default;

void TObservableListTreeView::DoSetList(const Ref<IBaseList>& iList) {
  TBaseListTreeView::DoSetList(iList);
  fObservableList = Supports<IObservableList>(iList);
  // The waiting IDs belong to the previous list and must not be looked up in the new one.
  fPendingOrder.clear();
  fPendingChanges.clear();
}

void TObservableListTreeView::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseListTreeView::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  if (!fObservableList || (type != fListItemChangeMessage && type != fMetadataChangeMessage)) return;
  const std::int64_t id = iMessage->GetData(0).toLongLong();
  // A new ID starts at 0, which marks its first change and puts it into the order once. An item
  // change followed by a metadata change gives 1 | 2 = 3.
  unsigned& changes = fPendingChanges[id];
  if (changes == 0) fPendingOrder.push_back(id);
  changes |= type == fListItemChangeMessage ? kItemChange : kMetadataChange;
}

void TObservableListTreeView::DoProcessMessageEx(const Ref<IBaseMessage>& iMessage, int iRemaining,
                                                 bool iIsLast) {
  // The rows of items the batch added exist only after the synchronisation.
  TBaseListTreeView::DoProcessMessageEx(iMessage, iRemaining, iIsLast);
  if (iIsLast && !fPendingOrder.empty()) ApplyPendingChanges();
}

void TObservableListTreeView::ApplyPendingChanges() {
  // Both are emptied before any handler runs, so a change noted meanwhile waits for the next round
  // instead of altering what the loop walks.
  const std::vector<std::int64_t> order = std::exchange(fPendingOrder, {});
  const QHash<std::int64_t, unsigned> changes = std::exchange(fPendingChanges, {});
  if (!fObservableList) return;
  std::vector<Ref<IInterface>> items;
  items.reserve(order.size());
  {
    // The guard covers just the look-ups; the references keep the items for the handlers, which
    // run after it is released.
    TReadGuard guard(*fObservableList);
    for (const std::int64_t id : order) items.emplace_back(fObservableList->FindByID(id));
  }
  for (std::size_t i = 0; i < order.size(); ++i) {
    // An item the list no longer finds, or one without a row here, is passed over.
    if (!items[i]) continue;
    TListTreeNode* node = GetNodeOfListItem(items[i]);
    if (!node) continue;
    const unsigned changed = changes.value(order[i]);
    if (changed & kItemChange) ItemChanged(items[i], *node);
    if (changed & kMetadataChange) MetadataChanged(items[i], *node);
  }
}

void TObservableListTreeView::ItemChanged(const Ref<IInterface>&, TListTreeNode& ioNode) {
  Model().NodeChanged(&ioNode);
}
