#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Files/IFileData.h"
#include "Classes/Files/TReaderFindingsSlot.h"

#include <atomic>
#include <functional>

// The file data the file manager hands out: one per name while anyone holds it, passing every
// operation to its provider. It counts its own references so that the process-wide table can
// refuse an object whose last reference is being released (see TryAcquire).
class TFileManagerFileData : public virtual IFileData {
public:
  // Creates the object with its first reference and enters it in the table under iURL, replacing
  // an entry whose object is going.
  static Ref<TFileManagerFileData> Create(const QString& iURL, const Ref<IFileData>& iChild);

  void AddRef() const noexcept override;
  void Release() const noexcept override;

  std::int64_t GetSize() override { return fChildFileData->GetSize(); }
  std::int64_t GetDownloadPosition() override { return fChildFileData->GetDownloadPosition(); }
  void WaitForPosition(std::int64_t iPosition) override { fChildFileData->WaitForPosition(iPosition); }
  int Read(std::int64_t iOffset, void* oBuffer, int iCount) override {
    return fChildFileData->Read(iOffset, oBuffer, iCount);
  }
  bool IsIncomplete() override { return fChildFileData->IsIncomplete(); }
  bool WaitForComplete(int iMilliseconds) override { return fChildFileData->WaitForComplete(iMilliseconds); }
  QString GetSummary() override;
  // Every holder of the name shares them: the players of one file probe it once.
  Ref<IInterface> GetReaderFindings() override { return fReaderFindings.Get(); }
  void SetReaderFindings(const Ref<IInterface>& iFindings) override { fReaderFindings.Set(iFindings); }

  const QString& URL() const { return fURL; }
  const Ref<IFileData>& Child() const { return fChildFileData; }

  // A new reference, or none when the last one is already being released. Call under the table
  // lock.
  bool TryAcquire() const noexcept;

private:
  TFileManagerFileData(const QString& iURL, const Ref<IFileData>& iChild);
  ~TFileManagerFileData();

  mutable std::atomic<int> fRefCount{0};
  const QString fURL;
  const Ref<IFileData> fChildFileData;
  // The tick counter, not the wall time: reading the local time looks at the time zone file each
  // time, a system call for every file opened.
  const std::int64_t fCreatedTicks;
  TReaderFindingsSlot fReaderFindings;
};
