/*
 * Keeps a growing file in a list of equal chunks, where every chunk but the last is full, so an
 * offset leads to its chunk by plain division. One mutex covers appending, reading and the size.
 */
#include "Classes/Files/TMemoryFileData.h"

#include <algorithm>
#include <cstring>

TMemoryFileData::TMemoryFileData() : fMutex(CreateMutex()) {}

std::int64_t TMemoryFileData::GetSize() {
  TMutexLock lock(fMutex);
  return fSize;
}

int TMemoryFileData::ChunkCount() {
  TMutexLock lock(fMutex);
  return static_cast<int>(fChunks.size());
}

int TMemoryFileData::Append(const void* iBuffer, int iCount) {
  TMutexLock lock(fMutex);
  const char* source = static_cast<const char*>(iBuffer);
  int remaining = std::max(iCount, 0);
  while (remaining > 0) {
    // True when all chunks are full, and also at the start (0 == 0). Appending 1500000 bytes to
    // empty data fills one chunk with 1048576 and puts 451424 in a second.
    if (static_cast<std::int64_t>(fChunks.size()) * kChunkSize == fSize) {
      fChunks.emplace_back();
      fChunks.back().reserve(kChunkSize);
    }
    QByteArray& chunk = fChunks.back();
    const int count = static_cast<int>(std::min<std::int64_t>(remaining, kChunkSize - chunk.size()));
    chunk.append(source, count);
    source += count;
    remaining -= count;
    fSize += count;
  }
  return std::max(iCount, 0);
}

int TMemoryFileData::Read(std::int64_t iOffset, void* oBuffer, int iCount) {
  TMutexLock lock(fMutex);
  if (iOffset < 0 || iOffset >= fSize || iCount <= 0) return 0;
  const std::int64_t total = std::min<std::int64_t>(iCount, fSize - iOffset);
  char* target = static_cast<char*>(oBuffer);
  std::int64_t offset = iOffset;
  std::int64_t remaining = total;
  while (remaining > 0) {
    // A read may cross chunks: 10 bytes from offset 1048570 take 6 from chunk 0 and 4 from chunk
    // 1.
    const QByteArray& chunk = fChunks[static_cast<std::size_t>(offset / kChunkSize)];
    const std::int64_t position = offset % kChunkSize;
    const std::int64_t count = std::min<std::int64_t>(remaining, chunk.size() - position);
    std::memcpy(target, chunk.constData() + position, static_cast<std::size_t>(count));
    target += count;
    offset += count;
    remaining -= count;
  }
  return static_cast<int>(total);
}
