#pragma once

#include <QString>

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
enum TThreadPriority : int {
  tpIdle,
  tpLowest,
  tpLower,
  tpNormal,
  tpHigher,
  tpHighest,
  tpTimeCritical
};

// Sets the calling thread's priority (its nice value). Lowering always works; raising above normal
// needs privileges and is best effort: false when the system refused.
bool SetCurrentThreadPriority(TThreadPriority iPriority);
// The calling thread's priority, from its nice value.
TThreadPriority GetCurrentThreadPriority();
