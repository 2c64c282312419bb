/*
 * Wraps Linux calls for time, identity, names, priorities and memory. Priorities are handled as
 * nice values: two tables map the thread priorities and the process class indexes to them, and the
 * getters search the same tables in the other direction. Thread calls act on the caller through
 * its kernel ID, while the process setter walks the task list in /proc. The only state kept here
 * is each thread's full name.
 */
#include "Classes/Base/OSUtils.h"

#include "Classes/Base/EOSError.h"
#include "Classes/Base/ProgramVersion.h"
#include "Classes/Base/Translate.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <array>
#include <cerrno>
#include <ctime>

#include <pthread.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Nice values per thread priority; the kernel applies them per thread on Linux.
constexpr std::array<int, 7> kOSNiceByPriority{19, 10, 5, 0, -5, -10, -15};

// Nice values of the process priority classes by index.
constexpr std::array<int, 6> kOSNiceByProcessClass{-20, -10, -5, 0, 10, 19};

// One copy per thread, so it needs no lock; while it is empty, CurrentThreadName asks the system
// instead.
thread_local QString tlThreadName;

}  // namespace

std::int64_t GetExtendedTickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Whole milliseconds, rounded down: 2 s and 345,678,901 ns give 2345.
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

std::int64_t GetCurrentThreadIdentifier() {
  return static_cast<std::int64_t>(syscall(SYS_gettid));
}

std::int64_t GetProcessID() {
  return static_cast<std::int64_t>(getpid());
}

// With 14 ASCII letters and then a two-byte character, byte 15 is a continuation byte, so the cut
// moves back to 14 and the character is dropped whole.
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
  // Room for the 15 bytes the kernel keeps and the terminator.
  std::array<char, 16> name{};
  if (pthread_getname_np(pthread_self(), name.data(), name.size()) != 0) return {};
  return QString::fromUtf8(name.data());
}

bool SetCurrentThreadPriority(TThreadPriority iPriority) {
  const int nice = kOSNiceByPriority.at(static_cast<std::size_t>(iPriority));
  return setpriority(PRIO_PROCESS, static_cast<id_t>(GetCurrentThreadIdentifier()), nice) == 0;
}

TThreadPriority GetCurrentThreadPriority() {
  // -1 is a valid nice value as well as the error result, so only errno, cleared beforehand, tells
  // them apart.
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(GetCurrentThreadIdentifier()));
  if (errno != 0) return tpNormal;
  // The nearest priority whose nice value is not above the thread's.
  for (std::size_t i = 0; i < kOSNiceByPriority.size(); ++i)
    if (nice >= kOSNiceByPriority[i]) return static_cast<TThreadPriority>(i);
  // Reached only for nice values below -15; a value between two entries was matched above, as 7
  // gives tpLower (5).
  return tpTimeCritical;
}

int GetProcessPriorityIndex() {
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
  if (errno != 0) return kProcessPriorityNormal;
  // Only exact matches count here, so a nice value of 7 reports normal.
  for (std::size_t i = 0; i < kOSNiceByProcessClass.size(); ++i)
    if (nice == kOSNiceByProcessClass[i]) return static_cast<int>(i);
  return kProcessPriorityNormal;
}

bool SetProcessPriorityIndex(int iIndex) {
  if (iIndex < 0 || iIndex >= static_cast<int>(kOSNiceByProcessClass.size())) return false;
  const int nice = kOSNiceByProcessClass[static_cast<std::size_t>(iIndex)];
  // On Linux a nice value belongs to a thread: apply it to each thread of the process.
  bool allSet = true;
  const QStringList tasks =
      QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& task : tasks)
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(task.toLongLong()), nice) != 0) allSet = false;
  // An empty task list means nothing was applied, which counts as failure.
  return allSet && !tasks.isEmpty();
}

QString GetLocalComputerName() {
  std::array<char, 256> name{};
  // The last byte stays zero, so the name is terminated even if it was cut.
  if (gethostname(name.data(), name.size() - 1) != 0) return {};
  return QString::fromUtf8(name.data());
}

QString GetLocalUserName() {
  std::array<char, 4096> buffer{};
  passwd entry{};
  passwd* found = nullptr;
  const int error = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found);
  // An unknown user is reported as no error with a null result, hence the substitute ENOENT.
  if (error != 0 || !found) RaiseOSError(error != 0 ? error : ENOENT);
  return QString::fromLocal8Bit(found->pw_name);
}

std::int64_t GetAvailablePhysicalMemory() {
  QFile meminfo(QStringLiteral("/proc/meminfo"));
  if (!meminfo.open(QIODevice::ReadOnly)) return 0;
  // The line gives kibibytes after its 13-character label, so 2048 kB becomes 2,097,152 bytes.
  for (const QByteArray& line : meminfo.readAll().split('\n'))
    if (line.startsWith("MemAvailable:"))
      return line.mid(13).trimmed().split(' ').value(0).toLongLong() * 1024;
  return 0;
}

bool GetExecutableVersion(int& oMajor, int& oMinor, int& oRelease, int& oBuild) {
  const TProgramVersion version = GetProgramVersion();
  oMajor = version.Major;
  oMinor = version.Minor;
  oRelease = version.Release;
  oBuild = version.Build;
  return true;
}
