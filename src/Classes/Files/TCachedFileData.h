#pragma once

#include "Classes/Base/RegularFile.h"
#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Files/IFileData.h"
#include "Classes/Files/TFileServices.h"

#include <memory>
#include <mutex>

class QIODevice;
class TSimpleThread;

// Where a local file's bytes are copied to while it plays.
enum TFileCacheTarget : int { fctNone, fctTempFile, fctMemory };

// A local file, read in place or copied in the background into a temporary file or RAM. Reads go to
// the source file at once and switch to the copy when it is complete, so playback never waits for
// the copy; a copy that fails or comes out with another size is dropped and reads stay on the
// source. The size is the file's size when it was opened.
class TCachedFileData : public TInterfacedObject, public virtual IFileData {
public:
  // Opens the file (raises EOSError when it cannot) and starts the copy worker "CacheThread <name>"
  // unless iTarget is fctNone. With iLockStream the source stays open for the object's life under a
  // shared advisory lock, so writers that honour file locks keep off while it plays.
  TCachedFileData(const TFileServices& iServices, const QString& iFilename, TFileCacheTarget iTarget,
                  bool iLockStream);
  ~TCachedFileData() override;

  std::int64_t GetSize() override { return fOrigStreamSize; }
  std::int64_t GetDownloadPosition() override { return fOrigStreamSize; }
  void WaitForPosition(std::int64_t) override {}
  int Read(std::int64_t iOffset, void* oBuffer, int iCount) override;
  bool IsIncomplete() override { return false; }
  QString GetSummary() override;

  TFileCacheTarget CacheTarget() const { return fTarget; }
  // Waits until the copy worker has ended (at once without one); true when reads use the copy.
  bool WaitForCopy();

private:
  void CopyFile();

  const TFileServices fServices;
  const QString fFilename;
  const TFileCacheTarget fTarget;
  const bool fLockStream;
  QString fTempFilename;
  // Read at offsets until the copy is complete.
  TRegularFileHandle fOrigStream;
  const std::int64_t fOrigStreamSize;
  std::unique_ptr<QIODevice> fCacheStream;
  // The complete copy's data, which reads use once it is there.
  Ref<IFileData> fCopyData;
  std::mutex fLock;
  std::unique_ptr<TSimpleThread> fCacheThread;
};
