#pragma once

#include <QString>

#include <atomic>
#include <cstdint>

// Thin routines over the operating system. All may be called from any thread.

// Milliseconds since system start on a monotonic 64-bit counter. This is the system's own counter;
// code that measures time reads Clock().Ticks() so that tests can drive it.
std::int64_t GetExtendedTickCount();

// The calling thread's kernel ID.
std::int64_t GetCurrentThreadIdentifier();
std::int64_t GetProcessID();

// Names the calling thread. The operating system keeps only the first 15 bytes (cut at a character
// boundary); the whole name stays readable through CurrentThreadName() for diagnostics.
void SetCurrentThreadName(const QString& iName);
// The whole name given to the calling thread, or the operating system's name when none was given.
QString CurrentThreadName();
// The part of iName the operating system keeps: at most 15 bytes of UTF-8, whole characters only.
QByteArray OSThreadName(const QString& iName);

// Scheduling priority of a thread, lowest to highest.
enum TThreadPriority : int { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

// Sets the calling thread's priority (its nice value). Lowering always works; raising above normal
// needs privileges and is best effort: false when the system refused.
bool SetCurrentThreadPriority(TThreadPriority iPriority);
// The calling thread's priority, from its nice value.
TThreadPriority GetCurrentThreadPriority();

// Atomic counters; return the new value.
inline int LockedIncrement(std::atomic<int>& ioValue) {
  return ioValue.fetch_add(1, std::memory_order_acq_rel) + 1;
}
inline int LockedDecrement(std::atomic<int>& ioValue) {
  return ioValue.fetch_sub(1, std::memory_order_acq_rel) - 1;
}

// Priority classes of the whole process by index: 0 real time, 1 high, 2 above normal, 3 normal,
// 4 below normal, 5 idle (as stored in configuration).
inline constexpr int kProcessPriorityNormal = 3;
// The index of the process's priority (of its main thread); 3 when it matches no class.
int GetProcessPriorityIndex();
// Applies the class to every thread of the process (threads started later inherit it from their
// creator). Lowering works unprivileged; raising is best effort: false when the system refused.
bool SetProcessPriorityIndex(int iIndex);

// The host name; empty text when it cannot be read.
QString GetLocalComputerName();
// The name of the user the process runs as; raises EOSError when it cannot be read.
QString GetLocalUserName();
// Physical memory the system could give to programs without swapping, in bytes.
std::int64_t GetAvailablePhysicalMemory();
// The program's version numbers (built in; always true).
bool GetExecutableVersion(int& oMajor, int& oMinor, int& oRelease, int& oBuild);
