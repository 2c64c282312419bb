/*
 * Moves the calling thread between raised and lowered scheduling, and keeps the latest raise's
 * outcome in one process-wide atomic that decides whether lowering is attempted.
 */
#include "platform/audio/TAudioDecoderPriority.h"

#include "Classes/Base/OSUtils.h"

#include <atomic>

#include <pthread.h>
#include <sched.h>

namespace {
std::atomic<int> gDecoderPriority{adpNotStarted};
}  // namespace

TAudioDecoderPriority RaiseDecoderThreadPriority() {
  TAudioDecoderPriority got = adpNormal;
  if (SetCurrentThreadPriority(tpHighest)) {
    got = adpAboveNormal;
  } else {
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_RR);
    if (pthread_setschedparam(pthread_self(), SCHED_RR, &param) == 0) got = adpRealtime;
  }
  // Relaxed order suffices: no other data is published with this value.
  gDecoderPriority.store(got, std::memory_order_relaxed);
  return got;
}

void SetDecoderThreadWorkingAhead(bool iAhead) {
  // A thread that was not raised could not come back from a lower nice level.
  if (DecoderThreadPriority() == adpNormal) return;
  if (!iAhead) {
    RaiseDecoderThreadPriority();
    return;
  }
  // SCHED_OTHER takes only static priority 0, hence the zeroed param; SCHED_RR must be left
  // because the nice level set next has no effect under it.
  const sched_param param{};
  pthread_setschedparam(pthread_self(), SCHED_OTHER, &param);
  SetCurrentThreadPriority(tpLower);
}

TAudioDecoderPriority DecoderThreadPriority() {
  return static_cast<TAudioDecoderPriority>(gDecoderPriority.load(std::memory_order_relaxed));
}
