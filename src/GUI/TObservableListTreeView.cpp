#include "GUI/TObservableListTreeView.h"

#include "Classes/Lists/IObservableList.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TReadGuard.h"

TObservableListTreeView::TObservableListTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseListTreeView(iOwner, iInstance),
      fListItemChangeMessage(QStringLiteral("LIST_ITEMCHANGE")),
      fMetadataChangeMessage(QStringLiteral("LIST_METADATACHANGE")) {}

TObservableListTreeView::~TObservableListTreeView() = default;

void TObservableListTreeView::DoSetList(const Ref<IBaseList>& iList) {
  TBaseListTreeView::DoSetList(iList);
  fObservableList = Supports<IObservableList>(iList);
}

void TObservableListTreeView::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseListTreeView::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  if (!fObservableList || (type != fListItemChangeMessage && type != fMetadataChangeMessage)) return;
  Ref<IInterface> item;
  {
    TReadGuard guard(*fObservableList);
    item = Ref<IInterface>(fObservableList->FindByID(iMessage->GetData(0).toLongLong()));
  }
  if (!item) return;
  TListTreeNode* node = GetNodeOfListItem(item);
  if (!node) return;
  if (type == fListItemChangeMessage)
    ItemChanged(item, *node);
  else
    MetadataChanged(item, *node);
}

void TObservableListTreeView::ItemChanged(const Ref<IInterface>&, TListTreeNode& ioNode) {
  Model().NodeChanged(&ioNode);
}
