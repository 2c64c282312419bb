#pragma once

#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Files/IFileData.h"
#include "Classes/Files/TFileServices.h"

#include <QByteArrayView>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

class TSimpleThread;

enum TCacheState : int { csInitializing, csDownloading, csReady, csError };

// An HTTP or HTTPS download that can be read while it is still running: a read beyond the bytes
// received waits until they arrive or the transfer ends. The bytes go to RAM when the response
// announces a length within the memory limit and is not chunked, else to a temporary file. A
// response without a length (a server streaming without end) starts in RAM and moves to a temporary
// file once it passes the spill size, so it never fills the memory.
class TCachedHTTPFileData : public TInterfacedObject, public virtual IFileData {
public:
  static constexpr std::int64_t kDefaultSpillSize = 16 * 1048576;

  // Starts the worker "DownloadThread <url>" and returns once the transfer has started; raises the
  // transfer's error when it failed before that.
  TCachedHTTPFileData(const TFileServices& iServices, const QString& iURL, std::int64_t iMemoryLimit,
                      std::int64_t iSpillSize = kDefaultSpillSize);
  // Cuts a transfer still receiving at its next block and waits for the worker.
  ~TCachedHTTPFileData() override;

  // -1 until the transfer is complete.
  std::int64_t GetSize() override;
  std::int64_t GetDownloadPosition() override;
  void WaitForPosition(std::int64_t iPosition) override;
  int Read(std::int64_t iOffset, void* oBuffer, int iCount) override;
  bool IsIncomplete() override;
  // Raises the transfer's error when it failed.
  bool WaitForComplete(int iMilliseconds) override;
  QString GetSummary() override;

  TCacheState State();
  // Whether the bytes are in RAM (false for a temporary file or before the first block).
  bool StoredInMemory();

private:
  void Download();
  void DataReceived(QByteArrayView iData, std::int64_t iContentLength, bool iChunked);
  void SetState(TCacheState iState, const QString& iErrorMessage = {});
  // Raises the stored error; call under fLock.
  void CheckError() const;

  const TFileServices fServices;
  const QString fURL;
  const std::int64_t fMemoryLimit;
  const std::int64_t fSpillSize;
  std::mutex fLock;
  std::condition_variable fChanged;
  TCacheState fState = csInitializing;
  Ref<IWritableFileData> fData;
  bool fDataInMemory = false;
  std::int64_t fDownloadedSize = 0;
  QString fErrorMessage;
  std::atomic<bool> fDestroying{false};
  std::unique_ptr<TSimpleThread> fDownloadThread;
};
