/*
 * Ties a message queue to the life of a tree view: the handler captures this and calls the virtual
 * DoProcessMessage, so a descendant's override receives the messages and the queue must end before
 * the view.
 */
#include "DB/GUI/TreeViews/TDBTreeView.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Objects/TMainThreadMessageQueue.h"

TDBTreeView::TDBTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase)
    : QTreeView(iOwner),
      fInstance(iInstance),
      fDatabase(iDatabase),
      fMessageQueue(std::make_unique<TMainThreadMessageQueue>(iInstance, false, QStringLiteral("TDBTreeView"))) {
  fMessageQueue->SetHandlers([this](const Ref<IBaseMessage>& iMessage) { DoProcessMessage(iMessage); });
}

// The queue goes first: no message reaches a half-destroyed view.
TDBTreeView::~TDBTreeView() {
  fMessageQueue.reset();
}
