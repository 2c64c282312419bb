#pragma once

#include <cstdint>

// Not under AddressSanitizer, whose run-time library intercepts the locks itself.
#if !defined(TREVALON_ADDRESS_SANITIZER)

// Counts the mutex locks the calling thread takes while a counter lives on it, by standing in for
// pthread_mutex_lock in the test program (forwarding to the C library). Spin locks and try-locks,
// which never wait, do not count.
class TLockCounter {
public:
  TLockCounter();
  ~TLockCounter();
  TLockCounter(const TLockCounter&) = delete;
  TLockCounter& operator=(const TLockCounter&) = delete;

  std::int64_t Count() const;

private:
  std::int64_t fStart;
};
#endif
