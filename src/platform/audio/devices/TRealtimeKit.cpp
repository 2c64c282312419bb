/*
 * Asks RealtimeKit over the system bus to make one thread real-time. The call reads the service's
 * limits, lowers the process's RLIMIT_RTTIME to fit them, then requests a priority within the
 * allowed range. Failing to open the bus or to read the limits is remembered with the bus address,
 * and later calls for that address return the stored reason without touching the bus.
 */
#include "platform/audio/devices/TRealtimeKit.h"

#include <systemd/sd-bus.h>

#include <QByteArray>

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

constexpr const char* kService = "org.freedesktop.RealtimeKit1";
constexpr const char* kPath = "/org/freedesktop/RealtimeKit1";
constexpr std::uint64_t kCallTimeoutMicroseconds = 1'000'000;

// Guards the two texts below, which belong together and are written as a pair.
std::mutex gUnreachableLock;
// The bus that could not be reached, or on which the service could not, and why: asked again only
// on another bus (DBUS_SYSTEM_BUS_ADDRESS).
QByteArray gUnreachableBus;
QString gUnreachable;

struct TBusCloser {
  void operator()(sd_bus* iBus) const { sd_bus_flush_close_unref(iBus); }
};
using TBus = std::unique_ptr<sd_bus, TBusCloser>;

// The reason of a failed call: the service's error where it gave one, else the system's.
QString Reason(int iResult, const sd_bus_error& iError) {
  if (iError.message) return QString::fromUtf8(iError.message);
  // sd-bus returns failures as negative errno values, so the sign is turned for strerror.
  return QString::fromLocal8Bit(std::strerror(-iResult));
}

}  // namespace

QString RealtimeKitMakeThreadRealtime(pid_t iThread, int iPriority) {
  const QByteArray busAddress = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
  {
    // Held for the lookup only, not during the bus calls: threads that start together may each try
    // a bus that is not recorded yet.
    std::lock_guard lock(gUnreachableLock);
    if (!gUnreachable.isEmpty() && gUnreachableBus == busAddress) return gUnreachable;
  }
  // Used for a missing bus and for unreadable limits. A failed setrlimit or a refused grant is not
  // recorded, so the next call tries again.
  const auto unreachable = [&busAddress](const QString& iReason) {
    std::lock_guard lock(gUnreachableLock);
    gUnreachableBus = busAddress;
    gUnreachable = iReason;
    return iReason;
  };
  sd_bus* opened = nullptr;
  const int result = sd_bus_open_system(&opened);
  if (result < 0) return unreachable(QStringLiteral("no system bus: %1").arg(QString::fromLocal8Bit(std::strerror(-result))));
  const TBus bus(opened);
  sd_bus_set_method_call_timeout(bus.get(), kCallTimeoutMicroseconds);

  sd_bus_error error = SD_BUS_ERROR_NULL;
  std::int64_t rtTimeMax = 0;
  std::int32_t maxPriority = 0;
  int step = sd_bus_get_property_trivial(bus.get(), kService, kPath, kService, "RTTimeUSecMax", &error, 'x', &rtTimeMax);
  if (step >= 0)
    step = sd_bus_get_property_trivial(bus.get(), kService, kPath, kService, "MaxRealtimePriority", &error, 'i',
                                       &maxPriority);
  if (step < 0) {
    const QString reason = Reason(step, error);
    sd_bus_error_free(&error);
    return unreachable(reason);
  }
  // The service grants only to a process whose real-time threads cannot run away.
  rlimit limit{};
  // Only a hard limit above the service's maximum is changed: with a maximum of 200000, unlimited
  // becomes 200000, while 100000 stays. An unprivileged process cannot raise a hard limit again.
  if (getrlimit(RLIMIT_RTTIME, &limit) == 0 && rtTimeMax > 0 &&
      (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > rlim_t(rtTimeMax))) {
    limit.rlim_cur = limit.rlim_max = rlim_t(rtTimeMax);
    if (setrlimit(RLIMIT_RTTIME, &limit) != 0)
      return QStringLiteral("RLIMIT_RTTIME: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
  }
  // With a highest priority of 20, a request for 50 sends 20 and one for 0 sends 1. The inner max
  // keeps the upper bound from falling below 1, which std::clamp does not allow.
  const std::uint32_t priority = std::uint32_t(std::clamp(iPriority, 1, std::max(1, int(maxPriority))));
  sd_bus_message* reply = nullptr;
  // The arguments are variadic: "tu" reads exactly a 64-bit and a 32-bit unsigned value, hence the
  // explicit types.
  step = sd_bus_call_method(bus.get(), kService, kPath, kService, "MakeThreadRealtime", &error, &reply, "tu",
                            std::uint64_t(iThread), priority);
  sd_bus_message_unref(reply);
  // The text is copied out before the error that owns it is freed.
  const QString reason = step < 0 ? Reason(step, error) : QString();
  sd_bus_error_free(&error);
  return reason;
}
