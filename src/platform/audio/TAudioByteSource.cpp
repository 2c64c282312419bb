/*
 * Serves reads at arbitrary offsets from a local file, from the program's callbacks, or from a
 * cached head laid over another source. ReadBytes and ReadFully are built on the virtual ReadAt:
 * they join short reads until the length is met, and an error shows only as fewer bytes. ReadAt
 * itself keeps the end (0) and an error (-1) apart.
 */
#include "platform/audio/TAudioByteSource.h"

#include "Classes/Base/RegularFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

TAudioError TAudioFileByteSource::Open(const QString& iPath) {
  fLocalPath = QFile::encodeName(iPath);
  return fFile.Open(iPath).isEmpty() ? aeOK : aeFileOpen;
}

std::int64_t TAudioFileByteSource::SizeFromAnyThread() const {
  struct stat status {};
  return ::stat(fLocalPath.constData(), &status) == 0 ? std::int64_t(status.st_size) : -1;
}

int TAudioFileByteSource::ReadAt(std::int64_t iOffset, void* oBuffer, int iLength) {
  return static_cast<int>(fFile.ReadAt(iOffset, oBuffer, iLength));
}

TAudioUserByteSource::~TAudioUserByteSource() {
  if (fProcs.Close) fProcs.Close(fUser);
}

std::int64_t TAudioUserByteSource::Size() {
  const std::uint64_t size = fProcs.Length ? fProcs.Length(fUser) : 0;
  return size == 0 ? -1 : static_cast<std::int64_t>(size);
}

// The user stream has one cursor, mirrored in fPosition, so sequential reads need no Seek callback
// and a stream without one still plays forward.
int TAudioUserByteSource::ReadAt(std::int64_t iOffset, void* oBuffer, int iLength) {
  if (iOffset != fPosition) {
    if (!fProcs.Seek || !fProcs.Seek(static_cast<std::uint64_t>(iOffset), fUser)) return -1;
    fPosition = iOffset;
  }
  const std::uint32_t read = fProcs.Read(oBuffer, static_cast<std::uint32_t>(iLength), fUser);
  // A count above the request is treated as an error too, and fPosition stays put.
  if (read == 0xFFFFFFFFu || read > static_cast<std::uint32_t>(iLength)) return -1;
  fPosition += read;
  return static_cast<int>(read);
}

QByteArray TAudioByteSource::ReadBytes(std::int64_t iOffset, int iLength) {
  if (iOffset < 0 || iLength <= 0) return {};
  QByteArray bytes(iLength, Qt::Uninitialized);
  bytes.truncate(ReadFully(iOffset, bytes.data(), iLength));
  return bytes;
}

int TAudioByteSource::ReadFully(std::int64_t iOffset, void* oBuffer, int iLength) {
  if (iOffset < 0 || iLength <= 0) return 0;
  auto* target = static_cast<char*>(oBuffer);
  int done = 0;
  while (done < iLength) {
    const int read = ReadAt(iOffset + done, target + done, iLength - done);
    if (read <= 0) break;
    done += read;
  }
  return done;
}

std::int64_t TAudioHeadCachedByteSource::Size() {
  // -2 means not asked yet, so an unknown size (-1) is remembered as well.
  if (fSize == -2) fSize = fSource.Size();
  return fSize;
}

int TAudioHeadCachedByteSource::ReadAt(std::int64_t iOffset, void* oBuffer, int iLength) {
  if (fHeadSize < 0) fHeadSize = fSource.ReadFully(0, fHead.data(), kHeadBytes);
  if (iOffset < 0) return -1;
  const auto head = static_cast<std::int64_t>(fHeadSize);
  // A head read short is the whole file.
  if (iOffset >= head && head == kHeadBytes) return fSource.ReadAt(iOffset, oBuffer, iLength);
  if (iOffset >= head) return 0;
  // A read across the head's edge comes back short: 1000 bytes at offset 16000 of a full
  // 16384-byte head give 384, and ReadFully fetches the rest with its next turn.
  const int count = static_cast<int>(std::min<std::int64_t>(iLength, head - iOffset));
  std::memcpy(oBuffer, fHead.data() + iOffset, static_cast<std::size_t>(count));
  return count;
}
