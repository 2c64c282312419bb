#include "Classes/Files/TStreamFileData.h"

#include <QIODevice>

TStreamFileData::TStreamFileData(QIODevice* iStream, bool iOwned)
    : fStream(iStream), fOwned(iOwned), fMutex(CreateMutex()) {}

TStreamFileData::~TStreamFileData() {
  if (fOwned) delete fStream;
}

std::int64_t TStreamFileData::GetSize() {
  TMutexLock lock(fMutex);
  return fStream->size();
}

int TStreamFileData::Read(std::int64_t iOffset, void* oBuffer, int iCount) {
  if (iCount <= 0) return 0;
  TMutexLock lock(fMutex);
  // A read that goes on where the last one ended asks neither the size nor a seek (two system calls
  // of a file's every read).
  if (iOffset != fStream->pos() && (iOffset < 0 || iOffset >= fStream->size() || !fStream->seek(iOffset))) return 0;
  const qint64 count = fStream->read(static_cast<char*>(oBuffer), iCount);
  return count < 0 ? 0 : static_cast<int>(count);
}

int TStreamFileData::Append(const void* iBuffer, int iCount) {
  if (iCount <= 0) return 0;
  TMutexLock lock(fMutex);
  if (!fStream->seek(fStream->size())) return 0;
  const qint64 count = fStream->write(static_cast<const char*>(iBuffer), iCount);
  return count < 0 ? 0 : static_cast<int>(count);
}
