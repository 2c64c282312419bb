#pragma once

#include "Classes/Base/IMutex.h"
#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Files/IFileData.h"

class QIODevice;

// File data over one open random-access device (a file or a buffer in RAM). Every operation holds
// the object's lock, so a reader and a writer of the same device never interleave a seek.
class TStreamFileData : public TInterfacedObject, public virtual IWritableFileData {
public:
  // With iOwned the device is closed and freed with the object.
  TStreamFileData(QIODevice* iStream, bool iOwned);
  ~TStreamFileData() override;

  std::int64_t GetSize() override;
  std::int64_t GetDownloadPosition() override { return GetSize(); }
  void WaitForPosition(std::int64_t) override {}
  int Read(std::int64_t iOffset, void* oBuffer, int iCount) override;
  bool IsIncomplete() override { return false; }
  QString GetSummary() override { return QStringLiteral("StreamFileData"); }
  int Append(const void* iBuffer, int iCount) override;

private:
  QIODevice* fStream;
  const bool fOwned;
  const Ref<IMutex> fMutex;
};
