#pragma once

#include <cstdint>
#include <functional>

// The audio analysis of imported files (loudness, the auto cue) run after the import, on a few
// worker threads of the process at low priority, so that a large playlist is usable at once with
// what the files' headers gave and the items are filled in as their analyses finish. Jobs run in
// the order they came; each is counted as outstanding message work (TMessageActivity) until it has
// run or was dropped, so "all queues idle" includes them.
class TImportAnalysisWorkers {
public:
  using TJob = std::function<void()>;

  static TImportAnalysisWorkers& Instance();

  // Queues a job on behalf of iOwner (the instance whose items it fills). A job that raises ends
  // quietly: the item keeps what the import gave it.
  void Post(const void* iOwner, TJob iJob);
  // Drops the owner's waiting jobs and waits until none of its jobs runs: before the owner goes.
  void CancelFor(const void* iOwner);

  // The number of worker threads (at most 4, half the processor's cores, at least 1).
  static int WorkerCount();

private:
  TImportAnalysisWorkers();
  struct TState;
  TState* fState;  // shared with the workers, kept to the end of the process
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
