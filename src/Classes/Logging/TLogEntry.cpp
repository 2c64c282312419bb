#include "Classes/Logging/TLogEntry.h"

#include <atomic>

namespace {

// Serials are unique within the process, so the viewer can tell lines apart after older ones were
// dropped.
std::atomic<std::uint32_t> gLogEntrySerial{0};

}  // namespace

TLogEntry::TLogEntry(TDateTime iTime, TLogCategory iCategory, const QString& iSender, const QString& iMessage)
    : fSerial(gLogEntrySerial.fetch_add(1, std::memory_order_relaxed) + 1),
      fTime(iTime),
      fCategory(iCategory),
      fSender(iSender),
      fMessage(iMessage) {}
