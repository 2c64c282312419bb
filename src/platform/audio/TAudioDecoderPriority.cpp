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
  gDecoderPriority.store(got, std::memory_order_relaxed);
  return got;
}

TAudioDecoderPriority DecoderThreadPriority() {
  return static_cast<TAudioDecoderPriority>(gDecoderPriority.load(std::memory_order_relaxed));
}
