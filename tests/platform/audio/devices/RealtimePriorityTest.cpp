#include "platform/audio/devices/TAudioThread.h"

#include "support/TestProcesses.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <poll.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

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

constexpr const char* kRealtimeKit = "org.freedesktop.RealtimeKit1";
constexpr std::int64_t kStandInRTTimeUSecMax = 200000;
constexpr std::int32_t kStandInMaxPriority = 5;

// RealtimeKit's part on a private bus: a dbus-daemon of the test's own, and on a thread of the
// test the service's two properties and MakeThreadRealtime, which like the service refuses a
// process whose RLIMIT_RTTIME is above its maximum, and otherwise grants (sets SCHED_FIFO on the
// thread, which the test process may) or refuses with a message.
class TRealtimeKitStandIn {
public:
  explicit TRealtimeKitStandIn(bool iGrants) : fGrants(iGrants) {
    EndWithTheTest(fDaemon);
    const QString socket = fFolder.filePath(QStringLiteral("bus"));
    fDaemon.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                   QStringLiteral("--print-address=1"), QStringLiteral("--address=unix:path=") + socket});
    if (!fDaemon.waitForStarted(60000)) {
      fError = "dbus-daemon does not start: " + fDaemon.errorString().toStdString();
      return;
    }
    while (!fDaemon.canReadLine() && fDaemon.waitForReadyRead(60000)) {
    }
    fAddress = fDaemon.readLine().trimmed().toStdString();
    if (fAddress.empty()) {
      fError = "dbus-daemon gave no address";
      return;
    }
    std::promise<std::string> ready;
    std::future<std::string> served = ready.get_future();
    fThread = std::thread([this, &ready] { Serve(ready); });
    fError = served.get();
  }
  ~TRealtimeKitStandIn() {
    fStopping = true;
    if (fThread.joinable()) fThread.join();
    fDaemon.terminate();
    fDaemon.waitForFinished(60000);
  }
  TRealtimeKitStandIn(const TRealtimeKitStandIn&) = delete;
  TRealtimeKitStandIn& operator=(const TRealtimeKitStandIn&) = delete;

  const std::string& Error() const { return fError; }
  const std::string& Address() const { return fAddress; }
  int Requests() const { return fRequests; }

private:
  void Serve(std::promise<std::string>& oReady) {
    static const sd_bus_vtable vtable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_PROPERTY("RTTimeUSecMax", "x", &TRealtimeKitStandIn::Property, 0,
                        SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("MaxRealtimePriority", "i", &TRealtimeKitStandIn::Property, 0,
                        SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_METHOD("MakeThreadRealtime", "tu", "", &TRealtimeKitStandIn::MakeThreadRealtime,
                      SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END};
    sd_bus* bus = nullptr;
    int result = sd_bus_new(&bus);
    if (result >= 0) result = sd_bus_set_address(bus, fAddress.c_str());
    if (result >= 0) result = sd_bus_set_bus_client(bus, 1);
    if (result >= 0) result = sd_bus_start(bus);
    if (result >= 0)
      result =
          sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/RealtimeKit1", kRealtimeKit, vtable, this);
    if (result >= 0) result = sd_bus_request_name(bus, kRealtimeKit, 0);
    oReady.set_value(result < 0 ? std::string("the stand-in cannot serve: ") + std::strerror(-result)
                                : std::string());
    while (result >= 0 && !fStopping) {
      if (sd_bus_process(bus, nullptr) > 0) continue;
      sd_bus_wait(bus, 100000);
    }
    sd_bus_flush_close_unref(bus);
  }

  static int Property(sd_bus*, const char*, const char*, const char* iProperty, sd_bus_message* oReply, void*,
                      sd_bus_error*) {
    return std::string(iProperty) == "RTTimeUSecMax"
               ? sd_bus_message_append(oReply, "x", kStandInRTTimeUSecMax)
               : sd_bus_message_append(oReply, "i", kStandInMaxPriority);
  }

  static int MakeThreadRealtime(sd_bus_message* iCall, void* iSelf, sd_bus_error* oError) {
    auto* self = static_cast<TRealtimeKitStandIn*>(iSelf);
    ++self->fRequests;
    std::uint64_t thread = 0;
    std::uint32_t priority = 0;
    int result = sd_bus_message_read(iCall, "tu", &thread, &priority);
    if (result < 0) return result;
    sd_bus_creds* creds = nullptr;
    pid_t caller = 0;
    result = sd_bus_query_sender_creds(iCall, SD_BUS_CREDS_PID, &creds);
    if (result >= 0) result = sd_bus_creds_get_pid(creds, &caller);
    sd_bus_creds_unref(creds);
    if (result < 0) return result;
    rlimit limit{};
    if (prlimit(caller, RLIMIT_RTTIME, nullptr, &limit) != 0 ||
        limit.rlim_max > rlim_t(kStandInRTTimeUSecMax))
      return sd_bus_error_set_const(oError, SD_BUS_ERROR_ACCESS_DENIED, "RLIMIT_RTTIME above RTTimeUSecMax");
    if (priority > std::uint32_t(kStandInMaxPriority))
      return sd_bus_error_set_const(oError, SD_BUS_ERROR_INVALID_ARGS, "priority above MaxRealtimePriority");
    if (!self->fGrants)
      return sd_bus_error_set_const(oError, SD_BUS_ERROR_ACCESS_DENIED, "the stand-in refuses");
    sched_param param{};
    param.sched_priority = static_cast<int>(priority);
    if (sched_setscheduler(static_cast<pid_t>(thread), SCHED_FIFO | SCHED_RESET_ON_FORK, &param) != 0)
      return sd_bus_error_set_errno(oError, errno);
    return sd_bus_reply_method_return(iCall, "");
  }

  const bool fGrants;
  QTemporaryDir fFolder;
  QProcess fDaemon;
  std::string fAddress;
  std::string fError;
  std::thread fThread;
  std::atomic<bool> fStopping{false};
  std::atomic<int> fRequests{0};
};

// What an audio thread got in a process of its own (RealtimeKit is asked once per process and bus)
// that was refused real-time priority directly: its scheduling as the thread saw it, what the
// layer says about it, and the process's RLIMIT_RTTIME after.
struct TChildOutcome {
  int Policy = -1;
  int Priority = -1;
  bool Realtime = false;
  bool FromRealtimeKit = false;
  long long RTTimeMax = -1;
  std::string Refusal;
};

TChildOutcome AudioThreadInAChildProcess(const std::string& iBusAddress) {
  int out[2];
  if (pipe(out) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    setenv("DBUS_SYSTEM_BUS_ADDRESS", iBusAddress.c_str(), 1);
    const TWithoutRealtimeRights withoutRights;
    int policy = -1;
    sched_param param{};
    TAudioThread audio(QStringLiteral("RealtimeTest"), atpRealtime,
                       [&] { pthread_getschedparam(pthread_self(), &policy, &param); });
    audio.Join();
    rlimit limit{};
    getrlimit(RLIMIT_RTTIME, &limit);
    const std::string text =
        std::to_string(policy & ~SCHED_RESET_ON_FORK) + " " + std::to_string(param.sched_priority) + " " +
        std::to_string(audio.IsRealtime()) + " " + std::to_string(RealtimePriorityFromRealtimeKit()) + " " +
        std::to_string(static_cast<long long>(limit.rlim_max)) + " " +
        (audio.IsRealtime() ? std::string() : RealtimePriorityRefusalText().toStdString());
    [[maybe_unused]] const ssize_t written = write(out[1], text.data(), text.size());
    _exit(0);
  }
  close(out[1]);
  std::string text;
  char buffer[512];
  pollfd ready{out[0], POLLIN, 0};
  while (poll(&ready, 1, 60000) > 0) {
    const ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  close(out[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  TChildOutcome outcome;
  int realtime = 0, fromKit = 0, consumed = 0;
  if (std::sscanf(text.c_str(), "%d %d %d %d %lld %n", &outcome.Policy, &outcome.Priority, &realtime,
                  &fromKit, &outcome.RTTimeMax, &consumed) == 5) {
    outcome.Realtime = realtime != 0;
    outcome.FromRealtimeKit = fromKit != 0;
    outcome.Refusal = text.substr(static_cast<std::size_t>(consumed));
  }
  return outcome;
}

}  // namespace

// Refused directly and with no system bus to reach RealtimeKit through, an audio thread runs at
// normal priority, and the reason names both refusals; the second thread is refused the same way.
TEST(RealtimePriority, RefusedDirectlyAndByAnUnreachableRealtimeKitTheThreadsRunAtNormalPriority) {
  ASSERT_EQ(setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/trevalon-test/system_bus_socket", 1),
            0);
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

// Refused directly, an audio thread asks RealtimeKit: the process's RLIMIT_RTTIME is capped at the
// service's maximum first (the service refuses a process without that cap), the priority is lowered
// to the service's highest, and where the service grants, the thread runs SCHED_FIFO, granted by
// RealtimeKit; where it refuses, the thread runs at normal priority and the reason gives the
// service's message.
TEST(RealtimeKitIntegration, AThreadRefusedDirectlyIsGrantedOrRefusedByTheService) {
  struct TCase {
    bool Grants;
    int Policy;
    bool FromRealtimeKit;
    const char* Refusal;
  };
  for (const TCase& test : {TCase{true, SCHED_FIFO, true, ""},
                            TCase{false, SCHED_OTHER, false, "; RealtimeKit: the stand-in refuses"}}) {
    SCOPED_TRACE(test.Grants ? "grants" : "refuses");
    const TRealtimeKitStandIn service(test.Grants);
    ASSERT_EQ(service.Error(), "");
    const TChildOutcome outcome = AudioThreadInAChildProcess(service.Address());
    EXPECT_EQ(service.Requests(), 1);
    EXPECT_EQ(outcome.Policy, test.Policy);
    EXPECT_EQ(outcome.Priority, test.Grants ? kStandInMaxPriority : 0);
    EXPECT_EQ(outcome.Realtime, test.Grants);
    EXPECT_EQ(outcome.FromRealtimeKit, test.FromRealtimeKit);
    EXPECT_EQ(outcome.RTTimeMax, kStandInRTTimeUSecMax);
    EXPECT_NE(outcome.Refusal.find(test.Refusal), std::string::npos) << outcome.Refusal;
  }
}
