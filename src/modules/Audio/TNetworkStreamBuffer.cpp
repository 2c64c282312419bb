/*
 * fWritten and fRead count bytes from the start of the stream, and a position modulo the capacity
 * gives its place in fRing. Write waits for Room, Read waits for unread bytes, and Seek moves
 * fRead within what the ring still holds. They share one mutex and one condition variable, so a
 * change that can end a wait wakes both sides.
 */
#include "modules/Audio/TNetworkStreamBuffer.h"

#include "Classes/Base/TClock.h"

#include <algorithm>

// The history stays below the capacity: with all of it reserved, Room would be 0 even for a reader
// that has caught up, and Write would wait for ever.
TNetworkStreamBuffer::TNetworkStreamBuffer(qsizetype iCapacity, qsizetype iHistory)
    : fRing(static_cast<std::size_t>(std::max<qsizetype>(iCapacity, 1))),
      fHistory(std::clamp<qsizetype>(iHistory, 0, std::max<qsizetype>(iCapacity, 1) - 1)) {}

// The caller holds fLock. With capacity 100, history 20, fRead 50 and fWritten 90, bytes from 30
// on are kept, which leaves 40 free. After a Seek far back the result can be negative, and Write
// waits then too.
qsizetype TNetworkStreamBuffer::Room() const {
  const std::int64_t kept = std::max<std::int64_t>(0, fRead - fHistory);
  return Capacity() - static_cast<qsizetype>(fWritten - std::min(kept, fWritten));
}

bool TNetworkStreamBuffer::Write(const char* iData, qsizetype iSize) {
  std::unique_lock lock(fLock);
  while (iSize > 0) {
    fChanged.wait(lock, [&] { return fClosed || Room() > 0; });
    if (fClosed) return false;
    const qsizetype chunk = std::min(iSize, Room());
    // Takes at most two pieces: up to the end of the ring, then on from its start.
    for (qsizetype done = 0; done < chunk;) {
      const auto at = static_cast<qsizetype>(fWritten % Capacity());
      const qsizetype piece = std::min(chunk - done, Capacity() - at);
      std::copy_n(iData + done, piece, fRing.begin() + at);
      done += piece;
      fWritten += piece;
    }
    iData += chunk;
    iSize -= chunk;
    fHighWater = std::max(fHighWater, static_cast<qsizetype>(fWritten - fRead));
    // Wakes the reader before the next wait for room; data larger than the ring would otherwise
    // block both sides.
    fChanged.notify_all();
  }
  return true;
}

void TNetworkStreamBuffer::Finish() {
  std::lock_guard lock(fLock);
  fFinished = true;
  fChanged.notify_all();
}

void TNetworkStreamBuffer::Close() {
  std::lock_guard lock(fLock);
  fClosed = true;
  fChanged.notify_all();
}

qsizetype TNetworkStreamBuffer::Read(char* oData, qsizetype iSize) {
  std::unique_lock lock(fLock);
  fChanged.wait(lock, [&] { return fClosed || fFinished || fWritten > fRead; });
  // A close drops unread bytes, whereas after Finish they are still handed out first.
  if (fClosed) return 0;
  const qsizetype count = static_cast<qsizetype>(std::min<std::int64_t>(iSize, fWritten - fRead));
  for (qsizetype done = 0; done < count;) {
    const auto at = static_cast<qsizetype>(fRead % Capacity());
    const qsizetype piece = std::min(count - done, Capacity() - at);
    std::copy_n(fRing.begin() + at, piece, oData + done);
    done += piece;
    fRead += piece;
  }
  fChanged.notify_all();
  return count;
}

bool TNetworkStreamBuffer::Seek(std::int64_t iPosition) {
  std::lock_guard lock(fLock);
  // With capacity 100 and fWritten 250, positions 150 to 250 are accepted; older bytes are
  // overwritten.
  if (iPosition < std::max<std::int64_t>(0, fWritten - Capacity()) || iPosition > fWritten) return false;
  fRead = iPosition;
  fChanged.notify_all();
  return true;
}

bool TNetworkStreamBuffer::WaitForBytes(std::int64_t iBytes, std::uint32_t iMilliseconds) {
  std::unique_lock lock(fLock);
  Clock().WaitFor(lock, fChanged, iMilliseconds, [&] { return fClosed || fFinished || fWritten >= iBytes; });
  // The count decides, not the reason for waking: a download that finished short gives false.
  return fWritten >= iBytes;
}

qsizetype TNetworkStreamBuffer::HighWater() const {
  std::lock_guard lock(fLock);
  return fHighWater;
}

std::int64_t TNetworkStreamBuffer::Written() const {
  std::lock_guard lock(fLock);
  return fWritten;
}

bool TNetworkStreamBuffer::Ended() const {
  std::lock_guard lock(fLock);
  return fFinished || fClosed;
}
