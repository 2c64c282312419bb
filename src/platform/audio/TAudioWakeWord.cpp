/*
 * Lets a thread sleep on a futex until the counter moves on. The caller reads Value, checks its
 * own condition and passes that value to Wait, so a bump in between makes Wait return at once.
 * Wait does not report why it returned, so callers must check their condition again.
 */
#include "platform/audio/TAudioWakeWord.h"

#include <ctime>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t),
              "the futex word is the atomic itself");

// [audio thread]
void TAudioWakeWord::Bump() noexcept {
  fWord.fetch_add(1, std::memory_order_acq_rel);
  if (fSleepers.load(std::memory_order_seq_cst) > 0)
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&fWord), FUTEX_WAKE_PRIVATE, 1 << 30, nullptr,
            nullptr, 0);
}

void TAudioWakeWord::Wait(std::uint32_t iSeen, int iMilliseconds) noexcept {
  fSleepers.fetch_add(1, std::memory_order_seq_cst);
  if (fWord.load(std::memory_order_seq_cst) == iSeen) {
    // 1500 ms becomes 1 s and 500000000 ns.
    const timespec timeout{iMilliseconds / 1000, static_cast<long>(iMilliseconds % 1000) * 1000000L};
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&fWord), FUTEX_WAIT_PRIVATE, iSeen,
            iMilliseconds < 0 ? nullptr : &timeout, nullptr, 0);
  }
  fSleepers.fetch_sub(1, std::memory_order_seq_cst);
}
