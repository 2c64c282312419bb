/*
 * Hands trace texts to one replaceable sink, with an atomic flag beside it so that tracing costs
 * no lock while none is installed.
 */
#include "Classes/Config/DebugLog.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace {

std::mutex gDebugLogMutex;
std::shared_ptr<const TDebugLogSink> gDebugLogSink;
std::atomic<bool> gDebugLogEnabled{false};

}  // namespace

TDebugLogSink SetDebugLogSink(TDebugLogSink iSink) {
  std::lock_guard lock(gDebugLogMutex);
  TDebugLogSink previous = gDebugLogSink ? *gDebugLogSink : TDebugLogSink();
  // Must come before the move below, which leaves iSink unspecified.
  gDebugLogEnabled = static_cast<bool>(iSink);
  gDebugLogSink = iSink ? std::make_shared<const TDebugLogSink>(std::move(iSink)) : nullptr;
  return previous;
}

bool DebugLogEnabled() {
  return gDebugLogEnabled.load(std::memory_order_relaxed);
}

void DebugLog(const QString& iText) {
  if (!DebugLogEnabled()) return;
  std::shared_ptr<const TDebugLogSink> sink;
  {
    std::lock_guard lock(gDebugLogMutex);
    sink = gDebugLogSink;
  }
  // The flag is only a shortcut; the sink may have been removed since it was read, so the pointer
  // decides.
  if (sink) (*sink)(iText);
}
