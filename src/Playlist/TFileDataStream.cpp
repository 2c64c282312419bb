/*
 * Gives file data a read position that Seek and Read move under one lock.
 */
#include "Playlist/TFileDataStream.h"

#include <algorithm>

TFileDataStream::TFileDataStream(Ref<IFileData> iFileData)
    : fMutex(CreateMutex()), fFileData(std::move(iFileData)) {}

std::int64_t TFileDataStream::Seek(std::int64_t iOffset, TSeekOrigin iOrigin) {
  TMutexLock lock(fMutex);
  const std::int64_t size = fFileData->GetSize();
  std::int64_t position = iOffset;
  if (iOrigin == soCurrent) position = fPosition + iOffset;
  // Counts back from the end: size 100 and offset 10 give 90.
  if (iOrigin == soEnd) position = size - iOffset;
  // A negative size counts as 0, because clamp needs an upper bound that is not below the lower
  // one.
  fPosition = std::clamp<std::int64_t>(position, 0, std::max<std::int64_t>(size, 0));
  return fPosition;
}

int TFileDataStream::Read(void* oBuffer, int iCount) {
  TMutexLock lock(fMutex);
  fFileData->WaitForPosition(fPosition + iCount);
  const int count = fFileData->Read(fPosition, oBuffer, iCount);
  fPosition += count;
  return count;
}
