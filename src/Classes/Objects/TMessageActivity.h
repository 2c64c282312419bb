#pragma once

#include <cstdint>
#include <functional>

// Process-wide count of messages on their way: queued in some queue, being handled, or due in a
// delay line. Tests wait on it for "all queues are idle" instead of sleeping.
class TMessageActivity {
public:
  // A message entered a queue (or a due delayed message left its delay line).
  static void Begin(std::int64_t iCount = 1);
  // A message was handled or dropped.
  static void End(std::int64_t iCount = 1);
  static std::int64_t Outstanding();

  // A source of work not yet counted (a delay line whose first message is due). Returns an ID for
  // RemoveSource.
  static int AddSource(std::function<bool()> iHasDueWork);
  static void RemoveSource(int iSourceID);

  // Waits in real time until nothing is outstanding, no source has due work and, on the main
  // thread, the main-thread pump has nothing left to run (it is run here). False on time-out,
  // which is only a safety net: a loaded machine may take long.
  static bool WaitUntilIdle(std::uint32_t iRealMilliseconds = 60000);
};

// Test hook of every later library: all message queues idle (see TMessageActivity).
inline bool WaitUntilMessagesIdle(std::uint32_t iRealMilliseconds = 60000) {
  return TMessageActivity::WaitUntilIdle(iRealMilliseconds);
}
