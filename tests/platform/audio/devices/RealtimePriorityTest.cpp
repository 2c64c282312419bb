#include "platform/audio/devices/TAudioThread.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// The refusal an ordinary user meets: the calling thread (and the threads it starts) loses
// CAP_SYS_NICE from its effective set and the process's rtprio limit is 0; both come back after.
class TWithoutRealtimeRights {
public:
  TWithoutRealtimeRights() {
    getrlimit(RLIMIT_RTPRIO, &fLimit);
    const rlimit none{0, fLimit.rlim_max};
    setrlimit(RLIMIT_RTPRIO, &none);
    fHeader = {_LINUX_CAPABILITY_VERSION_3, 0};
    if (syscall(SYS_capget, &fHeader, fCapabilities) != 0) return;
    __user_cap_data_struct lowered[2] = {fCapabilities[0], fCapabilities[1]};
    lowered[CAP_SYS_NICE / 32].effective &= ~(1u << (CAP_SYS_NICE % 32));
    fLowered = syscall(SYS_capset, &fHeader, lowered) == 0;
  }
  ~TWithoutRealtimeRights() {
    if (fLowered) syscall(SYS_capset, &fHeader, fCapabilities);
    setrlimit(RLIMIT_RTPRIO, &fLimit);
  }
  TWithoutRealtimeRights(const TWithoutRealtimeRights&) = delete;
  TWithoutRealtimeRights& operator=(const TWithoutRealtimeRights&) = delete;

private:
  rlimit fLimit{};
  __user_cap_header_struct fHeader{};
  __user_cap_data_struct fCapabilities[2]{};
  bool fLowered = false;
};

}  // namespace

// Refused directly and with no system bus to reach RealtimeKit through, an audio thread runs at
// normal priority, and the reason names both refusals; the second thread is refused the same way.
TEST(RealtimePriority, RefusedDirectlyAndByAnUnreachableRealtimeKitTheThreadsRunAtNormalPriority) {
  ASSERT_EQ(setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/trevalon-test/system_bus_socket", 1), 0);
  const TWithoutRealtimeRights withoutRights;
  for (int thread = 0; thread < 2; ++thread) {
    TAudioThread audio(QStringLiteral("RealtimeTest"), atpRealtime, [] {});
    EXPECT_FALSE(audio.IsRealtime()) << "thread " << thread;
    EXPECT_NE(RealtimePriorityRefusal(), 0);
    const QString reason = RealtimePriorityRefusalText();
    EXPECT_TRUE(reason.contains(QStringLiteral("; RealtimeKit: no system bus: "))) << reason.toStdString();
  }
  EXPECT_FALSE(RealtimePriorityFromRealtimeKit());
  unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}
