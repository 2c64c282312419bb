#pragma once

#include "Classes/Objects/TOwnedJobWorkers.h"

// The audio analysis of imported files (loudness, the auto cue) run after the import, on a few
// worker threads of the process at low priority, so that a large playlist is usable at once with
// what the files' headers gave and the items are filled in as their analyses finish, in batches of
// the results that ended meanwhile (TOwnedJobWorkers::Finish), so that a playlist's timing pass
// follows a batch, not every file. A job that raises ends quietly: the item keeps what the import
// gave it.
class TImportAnalysisWorkers {
public:
  static TOwnedJobWorkers& Instance();
  // The number of worker threads (at most 4, half the processor's cores, at least 1).
  static int WorkerCount();
};

// While one exists on a thread, the file imports that thread makes leave their audio analysis to
// the workers, on behalf of iOwner. Scopes nest; the innermost counts.
class TDeferredImportAnalysisScope {
public:
  explicit TDeferredImportAnalysisScope(const void* iOwner);
  ~TDeferredImportAnalysisScope();
  TDeferredImportAnalysisScope(const TDeferredImportAnalysisScope&) = delete;
  TDeferredImportAnalysisScope& operator=(const TDeferredImportAnalysisScope&) = delete;

  // The owner of the innermost scope on this thread, or null when imports analyse at once.
  static const void* CurrentOwner();

private:
  const void* fOuterOwner;
};
