#include "Classes/Files/TCachedHTTPFileData.h"

#include "Classes/Files/TMemoryFileData.h"
#include "Classes/Files/TStreamFileData.h"
#include "Classes/Files/TTempFileStream.h"
#include "Classes/Base/TSimpleThread.h"
#include "Classes/Config/DebugLog.h"
#include "Classes/Net/ENetError.h"
#include "Classes/Net/NetTools.h"
#include "Classes/Net/TIdHTTPEx.h"

#include <vector>

namespace {

// The client whose response headers decide where the first block goes.
class TDownloadHTTPClient : public TIdHTTPEx {
public:
  using TIdHTTPEx::TIdHTTPEx;
  qint64 ContentLength() const { return ResponseContentLength(); }
  bool IsChunked() const { return ResponseIsChunked(); }
};

// Raised into the transfer to cut it when the data is being destroyed.
class EDownloadCancelled : public Exception {
public:
  using Exception::Exception;
};

Ref<IWritableFileData> NewTempFileStore(const TFileServices& iServices) {
  return MakeRef<TStreamFileData>(
      new TTempFileStream(iServices.NewTempFilename(QStringLiteral(".tmp")), true), true);
}

}  // namespace

TCachedHTTPFileData::TCachedHTTPFileData(const TFileServices& iServices, const QString& iURL,
                                         std::int64_t iMemoryLimit, std::int64_t iSpillSize)
    : fServices(iServices), fURL(iURL), fMemoryLimit(iMemoryLimit), fSpillSize(iSpillSize) {
  fDownloadThread = std::make_unique<TSimpleThread>(
      false, QStringLiteral("DownloadThread %1").arg(URLForLog(iURL)), [this] { Download(); });
  std::unique_lock lock(fLock);
  fChanged.wait(lock, [this] { return fState != csInitializing; });
  if (fState == csError) {
    const QString message = fErrorMessage;
    lock.unlock();
    fDownloadThread.reset();
    throw ENetError(message);
  }
}

TCachedHTTPFileData::~TCachedHTTPFileData() {
  fDestroying.store(true, std::memory_order_release);
  fDownloadThread.reset();
}

void TCachedHTTPFileData::SetState(TCacheState iState, const QString& iErrorMessage) {
  std::lock_guard lock(fLock);
  fState = iState;
  if (iState == csError) fErrorMessage = iErrorMessage;
  fChanged.notify_all();
}

void TCachedHTTPFileData::Download() {
  if (fDestroying.load(std::memory_order_acquire)) {
    SetState(csError, QStringLiteral("Cancelled"));
    return;
  }
  try {
    TDownloadHTTPClient http(fServices.Net);
    SetState(csDownloading);
    http.Get(fURL, [this, &http](QByteArrayView iData) {
      DataReceived(iData, http.ContentLength(), http.IsChunked());
    });
    std::lock_guard lock(fLock);
    if (!fData) {
      fData = MakeRef<TMemoryFileData>();
      fDataInMemory = true;
    }
    fState = csReady;
    fChanged.notify_all();
  } catch (const std::exception& error) {
    SetState(csError, QString::fromUtf8(error.what()));
  }
}

void TCachedHTTPFileData::DataReceived(QByteArrayView iData, std::int64_t iContentLength, bool iChunked) {
  if (fDestroying.load(std::memory_order_acquire)) throw EDownloadCancelled(QStringLiteral("Cancelled"));
  std::lock_guard lock(fLock);
  if (!fData) {
    fDataInMemory = !iChunked && iContentLength <= fMemoryLimit;
    fData = fDataInMemory ? Ref<IWritableFileData>(MakeRef<TMemoryFileData>()) : NewTempFileStore(fServices);
  }
  if (fDataInMemory && fDownloadedSize + iData.size() > std::max(fSpillSize, fMemoryLimit)) {
    // Only a response without a length gets here: move what arrived so far to disk.
    Ref<IWritableFileData> store = NewTempFileStore(fServices);
    std::vector<char> block(65536);
    for (std::int64_t offset = 0; offset < fDownloadedSize;) {
      const int count = fData->Read(offset, block.data(), static_cast<int>(block.size()));
      store->Append(block.data(), count);
      offset += count;
    }
    fData = store;
    fDataInMemory = false;
  }
  fData->Append(iData.data(), static_cast<int>(iData.size()));
  fDownloadedSize += iData.size();
  fChanged.notify_all();
  DebugLogFmt(QStringLiteral("DataReceived, Count=%1, DownloadSize=%2"), iData.size(), fDownloadedSize);
}

void TCachedHTTPFileData::CheckError() const {
  if (fState == csError) throw ENetError(fErrorMessage);
}

void TCachedHTTPFileData::WaitForPosition(std::int64_t iPosition) {
  std::unique_lock lock(fLock);
  if (fState == csDownloading && fDownloadedSize < iPosition)
    DebugLogFmt(QStringLiteral("Wait for position: %1"), iPosition);
  // Every block and the end of the transfer wake the waiters; the lock is released while waiting.
  fChanged.wait(lock, [&] { return fState != csDownloading || fDownloadedSize >= iPosition; });
  CheckError();
}

int TCachedHTTPFileData::Read(std::int64_t iOffset, void* oBuffer, int iCount) {
  WaitForPosition(iOffset + iCount);
  std::lock_guard lock(fLock);
  CheckError();
  return fData ? fData->Read(iOffset, oBuffer, iCount) : 0;
}

std::int64_t TCachedHTTPFileData::GetSize() {
  std::lock_guard lock(fLock);
  CheckError();
  return fState == csReady ? fData->GetSize() : -1;
}

std::int64_t TCachedHTTPFileData::GetDownloadPosition() {
  std::lock_guard lock(fLock);
  return fDownloadedSize;
}

bool TCachedHTTPFileData::WaitForComplete(int iMilliseconds) {
  std::unique_lock lock(fLock);
  const auto done = [&] { return fState != csInitializing && fState != csDownloading; };
  if (iMilliseconds <= 0)
    fChanged.wait(lock, done);
  else if (!fChanged.wait_for(lock, std::chrono::milliseconds(iMilliseconds), done))
    return false;
  CheckError();
  return true;
}

bool TCachedHTTPFileData::IsIncomplete() {
  std::lock_guard lock(fLock);
  return fState == csInitializing || fState == csDownloading;
}

QString TCachedHTTPFileData::GetSummary() {
  return QStringLiteral("CachedHTTPFileData for %1").arg(URLForLog(fURL));
}

TCacheState TCachedHTTPFileData::State() {
  std::lock_guard lock(fLock);
  return fState;
}

bool TCachedHTTPFileData::StoredInMemory() {
  std::lock_guard lock(fLock);
  return fDataInMemory;
}
