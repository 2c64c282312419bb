/*
 * Runs a database's SearchItems on a small shared pool of workers and publishes how it ended.
 * Start posts a job, Run carries it out, stores the error text and the database's handler under
 * the update lock, and then sends the done message. fRunning is true from construction, so
 * IsActive already answers true before the job has begun.
 */
#include "DB/TBackgroundDatabaseSearch.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/OSUtils.h"
#include "Classes/Objects/TOwnedJobWorkers.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "Playlist/IPlaylist.h"

#include <exception>

namespace {

const QString kSearchDoneMessage = QStringLiteral("SEARCH_DONE");

// Two searches at a time: one per database for the usual one or two, without a thread per search.
constexpr int kSearchWorkers = 2;

TOwnedJobWorkers& SearchWorkers() {
  // Never destroyed: the workers sleep on its state until the process ends.
  static TOwnedJobWorkers* const workers =
      new TOwnedJobWorkers(QStringLiteral("Database Search"), tpNormal, kSearchWorkers);
  return *workers;
}

}  // namespace

const TInstanceObjectClass& TBackgroundDatabaseSearch::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBackgroundDatabaseSearch, TUpdateObject>(
      QStringLiteral("TBackgroundDatabaseSearch"), {});
  return info;
}

TBackgroundDatabaseSearch::TBackgroundDatabaseSearch(const Ref<IInstanceData>& iInstance,
                                                     const QString& iCaption)
    : TUpdateObject(iInstance), fCaption(iCaption) {}

void TBackgroundDatabaseSearch::Start(const Ref<IDatabase>& iDatabase, const TDatabaseSearchOptions& iOptions,
                                      const Ref<IPlaylist>& iResultPlaylist) {
  // The job holds a reference to this object, which keeps it alive until Run has finished even if
  // the starter lets go of it.
  SearchWorkers().Post(static_cast<const IInstanceData*>(Instance().Get()),
                       [search = Ref<TBackgroundDatabaseSearch>(this), iDatabase, iOptions, iResultPlaylist] {
                         search->Run(iDatabase, iOptions, iResultPlaylist);
                       });
}

bool TBackgroundDatabaseSearch::IsActive() {
  Ref<IDatabaseSearchHandler> handler;
  {
    TReadGuard guard(*this);
    if (fRunning) return true;
    handler = fDatabaseHandler;
  }
  // Asked after the read lock is released, so the database's handler does not run under this
  // object's lock.
  return handler && handler->IsActive();
}

void TBackgroundDatabaseSearch::Run(const Ref<IDatabase>& iDatabase, const TDatabaseSearchOptions& iOptions,
                                    const Ref<IPlaylist>& iResultPlaylist) {
  Ref<IDatabaseSearchHandler> handler;
  QString error;
  try {
    handler = iDatabase->SearchItems(iOptions, iResultPlaylist);
  } catch (const std::exception& failure) {
    error = QString::fromUtf8(failure.what());
  }
  {
    // The three fields change in one update: a reader that finds fRunning false also finds the
    // matching error or handler.
    TUpdateGuard guard(*this);
    fRunning = false;
    fErrorMessage = error;
    fDatabaseHandler = handler;
  }
  // Sent after the update, so an observer that reacts by asking for the result gets the final one.
  SendMessage(kSearchDoneMessage);
}
