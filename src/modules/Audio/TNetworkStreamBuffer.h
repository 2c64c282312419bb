#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

// The bytes of a network stream between its download and its decoder: a ring of fixed capacity,
// allocated once, so a stream never holds more than that however long it runs. The download waits
// while the ring is full and the decoder while it is empty; neither waits on a clock (a close wakes
// both; only the wait for the first bytes has a time-out, on the process clock). The decoder may go back to bytes the ring still holds: a format probe rereads the start.
class TNetworkStreamBuffer {
public:
  // iHistory bytes behind the reader are kept for going back (part of iCapacity).
  TNetworkStreamBuffer(qsizetype iCapacity, qsizetype iHistory);

  // [download] Appends all of it, waiting for room; false once closed.
  bool Write(const char* iData, qsizetype iSize);
  // [download] No more bytes follow: reads give 0 after the last one.
  void Finish();
  // Ends both sides: reads give 0, writes false.
  void Close();
  // [decoder] Up to iSize bytes, waiting for one at least; 0 at the end or once closed.
  qsizetype Read(char* oData, qsizetype iSize);
  // [decoder] Goes to a byte the ring holds or the next one to arrive; false elsewhere.
  bool Seek(std::int64_t iPosition);
  // Waits until iBytes have arrived in all, or the download finished, or the buffer closed, or
  // iMilliseconds passed; whether they arrived.
  bool WaitForBytes(std::int64_t iBytes, std::uint32_t iMilliseconds);

  qsizetype Capacity() const { return static_cast<qsizetype>(fRing.size()); }
  // The most bytes ever waiting for the reader at once.
  qsizetype HighWater() const;
  std::int64_t Written() const;
  // Whether the download finished or the buffer was closed.
  bool Ended() const;

private:
  qsizetype Room() const;

  mutable std::mutex fLock;
  std::condition_variable fChanged;
  std::vector<char> fRing;
  const qsizetype fHistory;
  std::int64_t fWritten = 0;
  std::int64_t fRead = 0;
  qsizetype fHighWater = 0;
  bool fFinished = false;
  bool fClosed = false;
};
