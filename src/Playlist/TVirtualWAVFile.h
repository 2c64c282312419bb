#pragma once

#include "Playlist/TBaseVirtualWAVFile.h"

// Raw interleaved samples of the declared format (a processed or recorded buffer) served as a WAV
// file. The header keeps the size of the samples at construction; reads and GetSize follow the
// sample data as it grows.
class TVirtualWAVFile : public TBaseVirtualWAVFile {
public:
  TVirtualWAVFile(const Ref<IInstanceData>& iInstance, const Ref<IFileData>& iSampleData,
                  TSampleFormat iSampleFormat, int iChannelCount, int iSampleRate);

protected:
  std::int64_t GetDataSize() override { return fSampleData->GetSize(); }
  int ReadData(void* oBuffer, int iCount, std::int64_t iOffset) override {
    return fSampleData->Read(iOffset, oBuffer, iCount);
  }

private:
  const Ref<IFileData> fSampleData;
};
