#pragma once

#include "Classes/Base/Ref.h"

#include <QTreeView>

#include <memory>

class IBaseMessage;
class IDBConnection;
class IInstanceData;
class TMessageQueue;

// Base of the database front end's lists and trees: a tree view on one library connection inside
// one instance, with a main-thread message queue whose messages reach DoProcessMessage (descendants
// that observe objects override it). Not reference counted: its owner frees it. Main thread.
class TDBTreeView : public QTreeView {
public:
  TDBTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase);
  ~TDBTreeView() override;

  const Ref<IInstanceData>& Instance() const { return fInstance; }
  const Ref<IDBConnection>& Database() const { return fDatabase; }
  TMessageQueue& MessageQueue() const { return *fMessageQueue; }

protected:
  virtual void DoProcessMessage(const Ref<IBaseMessage>&) {}

  const Ref<IInstanceData> fInstance;
  const Ref<IDBConnection> fDatabase;

private:
  std::unique_ptr<TMessageQueue> fMessageQueue;
};
