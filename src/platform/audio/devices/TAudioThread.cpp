/*
 * Starts a named thread, tries to give it real-time scheduling and keeps the reason when that is
 * refused. The new thread names itself, asks for priority, reports the answer through a promise
 * and then runs its body, while the constructor waits for that answer. Refusals and grants go into
 * process-wide variables, so the query functions describe the process and not one thread.
 */
#include "platform/audio/devices/TAudioThread.h"

#include "platform/audio/devices/TRealtimeKit.h"
#include "Classes/Base/OSUtils.h"

#include <atomic>
#include <cstring>
#include <future>
#include <mutex>

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace {
// Below JACK's default (10 for clients, server higher) would starve it; a mid value keeps our
// mixing threads above ordinary work but under the sound server's own threads.
constexpr int kAudioThreadFifoPriority = 8;

std::atomic<int> gRealtimeRefusal{0};
std::atomic<bool> gGrantedByRealtimeKit{false};
std::mutex gRefusalLock;
QString gRealtimeKitRefusal;
}  // namespace

bool RequestRealtimePriority() {
  sched_param param{};
  param.sched_priority = kAudioThreadFifoPriority;
  // The call returns the error number itself, 0 on success, so errno is not consulted.
  const int result = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
  gRealtimeRefusal.store(result, std::memory_order_relaxed);
  if (result == 0) return true;
  // Desktop systems grant real-time priority to users through RealtimeKit instead of an rtprio limit.
  const QString refusal = RealtimeKitMakeThreadRealtime(gettid(), kAudioThreadFifoPriority);
  if (refusal.isEmpty()) {
    gGrantedByRealtimeKit.store(true, std::memory_order_relaxed);
    return true;
  }
  // A QString cannot be atomic, so its writer and its reader share this lock.
  std::lock_guard lock(gRefusalLock);
  gRealtimeKitRefusal = refusal;
  return false;
}

int RealtimePriorityRefusal() { return gRealtimeRefusal.load(std::memory_order_relaxed); }

QString RealtimePriorityRefusalText() {
  std::lock_guard lock(gRefusalLock);
  return QStringLiteral("%1; RealtimeKit: %2")
      .arg(QString::fromLocal8Bit(std::strerror(RealtimePriorityRefusal())), gRealtimeKitRefusal);
}

bool RealtimePriorityFromRealtimeKit() { return gGrantedByRealtimeKit.load(std::memory_order_relaxed); }

TAudioThread::TAudioThread(const QString& iName, TAudioThreadPriority iPriority,
                           std::function<void()> iBody) {
  const QString name = iName;
  std::promise<bool> granted;
  std::future<bool> grantedResult = granted.get_future();
  fThread = std::thread([name, iPriority, body = std::move(iBody), granted = std::move(granted)]() mutable {
    SetCurrentThreadName(name);
    // The short circuit keeps atpNormal threads from asking at all. The answer goes out before
    // body() runs; sent afterwards, it would hold the constructor until the body ended.
    granted.set_value(iPriority == atpRealtime && RequestRealtimePriority());
    body();
  });
  // Written once, before the constructor returns, so IsRealtime needs no atomic.
  fRealtime = grantedResult.get();
}

TAudioThread::~TAudioThread() { Join(); }

void TAudioThread::Join() {
  if (fThread.joinable()) fThread.join();
}
