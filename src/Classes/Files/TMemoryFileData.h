#pragma once

#include "Classes/Base/IMutex.h"
#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Files/IFileData.h"
#include "Classes/Files/TReaderFindingsSlot.h"

#include <QByteArray>

#include <vector>

// File data in RAM. It grows in chunks of 1 MiB, each allocated whole and filled before the next
// one, so appending never moves stored bytes and a reader's copy never sees a reallocation.
class TMemoryFileData : public TInterfacedObject, public virtual IWritableFileData {
public:
  static constexpr std::int64_t kChunkSize = 1048576;

  TMemoryFileData();

  std::int64_t GetSize() override;
  std::int64_t GetDownloadPosition() override { return GetSize(); }
  void WaitForPosition(std::int64_t) override {}
  int Read(std::int64_t iOffset, void* oBuffer, int iCount) override;
  bool IsIncomplete() override { return false; }
  QString GetSummary() override { return QStringLiteral("MemoryFileData"); }
  int Append(const void* iBuffer, int iCount) override;
  // An item's audio in memory is shared by every source built from the item.
  Ref<IInterface> GetReaderFindings() override { return fReaderFindings.Get(); }
  void SetReaderFindings(const Ref<IInterface>& iFindings) override { fReaderFindings.Set(iFindings); }

  int ChunkCount();

private:
  std::vector<QByteArray> fChunks;
  std::int64_t fSize = 0;
  const Ref<IMutex> fMutex;
  TReaderFindingsSlot fReaderFindings;
};
