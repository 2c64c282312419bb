#pragma once

#include "Classes/Instance/IDatabase.h"
#include "Classes/Objects/TUpdateObject.h"

#include <QString>

class IPlaylist;

// One database's search run on a worker thread of the process's database search pool, so that the
// thread that starts it (the window's) is never held by the request and by the hits the database
// adds to the result playlist. Active until the database's own handler is done; posts
// "SEARCH_DONE" once the database's SearchItems has returned or failed. The pool's job counts as
// outstanding message work, and the instance's finalisation waits for a running one.
class TBackgroundDatabaseSearch : public TUpdateObject, public virtual IDatabaseSearchHandler {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // iCaption names the database in the error text.
  TBackgroundDatabaseSearch(const Ref<IInstanceData>& iInstance, const QString& iCaption);

  // Posts the search, once: observers added before hear of its end.
  void Start(const Ref<IDatabase>& iDatabase, const TDatabaseSearchOptions& iOptions,
             const Ref<IPlaylist>& iResultPlaylist);

  // Until SearchItems returned, then while the database's handler is active.
  bool IsActive() override;
  QString GetCaption() { return ReadLocked(fCaption); }
  // Once done: the failure's message (empty when it succeeded) and the database's handler (none
  // when it failed), which posts its own "SEARCH_DONE" when it is still active.
  QString GetErrorMessage() { return ReadLocked(fErrorMessage); }
  Ref<IDatabaseSearchHandler> GetDatabaseHandler() { return ReadLocked(fDatabaseHandler); }

private:
  void Run(const Ref<IDatabase>& iDatabase, const TDatabaseSearchOptions& iOptions,
           const Ref<IPlaylist>& iResultPlaylist);

  QString fCaption;
  bool fRunning = true;
  QString fErrorMessage;
  Ref<IDatabaseSearchHandler> fDatabaseHandler;
};
