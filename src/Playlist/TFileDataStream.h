#pragma once

#include "Playlist/IStream.h"
#include "Classes/Base/IMutex.h"
#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Files/IFileData.h"

// Any file data as a seekable stream with a position of its own. A read holds the stream's lock
// while it waits for a growing file, so a seek from another thread waits until that read returns.
class TFileDataStream : public TInterfacedObject, public virtual IStream {
public:
  explicit TFileDataStream(Ref<IFileData> iFileData);

  void Lock() override { fMutex->Lock(); }
  void Unlock() override { fMutex->Unlock(); }
  std::int64_t Seek(std::int64_t iOffset, TSeekOrigin iOrigin) override;
  int Read(void* oBuffer, int iCount) override;
  std::int64_t GetSize() override { return fFileData->GetSize(); }

private:
  const Ref<IMutex> fMutex;
  const Ref<IFileData> fFileData;
  std::int64_t fPosition = 0;
};
