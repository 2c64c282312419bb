#include "Classes/Base/OSUtils.h"

#include <QByteArray>

#include <array>
#include <cerrno>
#include <ctime>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Nice values per thread priority; the kernel applies them per thread on Linux.
constexpr std::array<int, 7> kOSNiceByPriority{19, 10, 5, 0, -5, -10, -15};

thread_local QString tlThreadName;

}  // namespace

std::int64_t GetExtendedTickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

std::int64_t GetCurrentThreadIdentifier() {
  return static_cast<std::int64_t>(syscall(SYS_gettid));
}

std::int64_t GetProcessID() {
  return static_cast<std::int64_t>(getpid());
}

QByteArray OSThreadName(const QString& iName) {
  QByteArray name = iName.toUtf8();
  if (name.size() <= 15) return name;
  qsizetype cut = 15;
  // Step back over UTF-8 continuation bytes so no character is split.
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  name.truncate(cut);
  return name;
}

void SetCurrentThreadName(const QString& iName) {
  tlThreadName = iName;
  pthread_setname_np(pthread_self(), OSThreadName(iName).constData());
}

QString CurrentThreadName() {
  if (!tlThreadName.isEmpty()) return tlThreadName;
  std::array<char, 16> name{};
  if (pthread_getname_np(pthread_self(), name.data(), name.size()) != 0) return {};
  return QString::fromUtf8(name.data());
}

bool SetCurrentThreadPriority(TThreadPriority iPriority) {
  const int nice = kOSNiceByPriority.at(static_cast<std::size_t>(iPriority));
  return setpriority(PRIO_PROCESS, static_cast<id_t>(GetCurrentThreadIdentifier()), nice) == 0;
}

TThreadPriority GetCurrentThreadPriority() {
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(GetCurrentThreadIdentifier()));
  if (errno != 0) return tpNormal;
  // The nearest priority whose nice value is not above the thread's.
  for (std::size_t i = 0; i < kOSNiceByPriority.size(); ++i)
    if (nice >= kOSNiceByPriority[i]) return static_cast<TThreadPriority>(i);
  return tpTimeCritical;
}
