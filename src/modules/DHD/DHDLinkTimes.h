#pragma once

#include <chrono>
#include <cstdint>

// The rhythm of the consoles' TCP links. It is the machine's, not the program's time: these run on
// the real clock.
namespace DHDLinkTimes {

// The connect thread's pause while a link is wanted or up, and while none is.
inline constexpr std::uint32_t kConnectWaitMs = 10000;
inline constexpr std::uint32_t kIdleWaitMs = 1000;
inline constexpr std::chrono::milliseconds kReceivePoll{10};
inline constexpr std::chrono::milliseconds kReceiveErrorPause{5000};
// How long a thread waits for the remote's lock before it checks whether it is told to end.
inline constexpr std::uint32_t kThreadLockWaitMs = 100;

}  // namespace DHDLinkTimes
