#include "Classes/Files/TCachedFileData.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Files/TStreamFileData.h"
#include "Classes/Files/TTempFileStream.h"
#include "Classes/Base/EOSError.h"
#include "Classes/Base/RegularFile.h"
#include "Classes/Base/TSimpleThread.h"
#include "Classes/Base/Translate.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>

#include <sys/file.h>

namespace {

constexpr int kCacheBlockSize = 16384;

std::unique_ptr<QFile> OpenCacheSource(const QString& iFilename) {
  auto file = std::make_unique<QFile>();
  OpenRegularFileOrRaise(*file, iFilename, QIODevice::ReadOnly | QIODevice::Unbuffered);
  return file;
}

}  // namespace

TCachedFileData::TCachedFileData(const TFileServices& iServices, const QString& iFilename,
                                 TFileCacheTarget iTarget, bool iLockStream)
    : fServices(iServices),
      fFilename(iFilename),
      fTarget(iTarget),
      fLockStream(iLockStream),
      fOrigStream(iFilename),
      fOrigStreamSize(fOrigStream.SizeWhenOpened()) {
  // Linux has no share modes: an advisory lock is what cooperating writers can see.
  if (fLockStream) flock(fOrigStream.Handle(), LOCK_SH | LOCK_NB);
  if (fTarget == fctNone) return;
  if (fTarget == fctTempFile) {
    const QString extension = QFileInfo(iFilename).suffix();
    fTempFilename = fServices.NewTempFilename(extension.isEmpty() ? QStringLiteral(".tmp") : "." + extension);
  }
  fCacheThread = std::make_unique<TSimpleThread>(
      false, QStringLiteral("CacheThread %1").arg(iFilename), [this] { CopyFile(); },
      fServices.CacheThreadPriority);
}

TCachedFileData::~TCachedFileData() {
  // The worker uses the members below; it ends before any of them goes (and before the thread
  // object, which its procedure asks whether to stop).
  if (fCacheThread) {
    fCacheThread->Terminate();
    fCacheThread->WaitFor();
  }
  fCacheThread.reset();
  fCopyData.Reset();
  fCacheStream.reset();
}

int TCachedFileData::Read(std::int64_t iOffset, void* oBuffer, int iCount) {
  if (iCount <= 0) return 0;
  std::lock_guard lock(fLock);
  if (fCopyData) return fCopyData->Read(iOffset, oBuffer, iCount);
  return static_cast<int>(std::max<std::int64_t>(fOrigStream.ReadAt(iOffset, oBuffer, iCount), 0));
}

QString TCachedFileData::GetSummary() {
  if (fTarget == fctNone) return QStringLiteral("Source: %1, target: none").arg(fFilename);
  if (fTempFilename.isEmpty()) return QStringLiteral("Source: %1, target: RAM").arg(fFilename);
  return QStringLiteral("Source: %1, target: %2").arg(fFilename, fTempFilename);
}

bool TCachedFileData::WaitForCopy() {
  if (fCacheThread) fCacheThread->WaitFor();
  std::lock_guard lock(fLock);
  return static_cast<bool>(fCopyData);
}

void TCachedFileData::CopyFile() {
  try {
    std::unique_ptr<QFile> source = OpenCacheSource(fFilename);
    std::unique_ptr<QIODevice> target;
    if (!fTempFilename.isEmpty()) {
      target = std::make_unique<TTempFileStream>(fTempFilename, true);
    } else {
      if (fOrigStreamSize > std::numeric_limits<int>::max())
        throw Exception(Translate("The file is too large to be copied into RAM"));
      auto buffer = std::make_unique<QBuffer>();
      // The whole capacity at once: a growing buffer would copy the bytes again and again.
      buffer->buffer().reserve(static_cast<qsizetype>(fOrigStreamSize));
      buffer->open(QIODevice::ReadWrite);
      target = std::move(buffer);
    }
    // The thread object running this, which may start before the constructor stored it.
    const TSimpleThread& thread = *TSimpleThread::Current();
    char block[kCacheBlockSize];
    std::int64_t copied = 0;
    while (!thread.Terminated()) {
      const qint64 count = source->read(block, kCacheBlockSize);
      if (count < 0) throw EOSError(source->errorString(), static_cast<int>(source->error()));
      if (count == 0) break;
      if (target->write(block, count) != count) throw EOSError(target->errorString(), 0);
      copied += count;
    }
    if (thread.Terminated() || copied != fOrigStreamSize) return;
    std::lock_guard lock(fLock);
    fCacheStream = std::move(target);
    fCopyData = MakeRef<TStreamFileData>(fCacheStream.get(), false);
    if (!fLockStream) fOrigStream.Close();
  } catch (const std::exception& error) {
    fServices.Log(lcWarning, FormatText(Translate("Error caching %s: %s"),
                                        {fFilename, QString::fromUtf8(error.what())}));
  }
}
