#pragma once

#include "Classes/Files/TMemoryFileData.h"

#include <functional>

// The recording of a voice track in memory: keeps what the record device appends and hands the
// same bytes on (the recorder's live strip). Append runs on the record device's data thread.
class TVTMemoryStreamAdapter : public TMemoryFileData {
public:
  using TDataHandler = std::function<void(const void* iBuffer, int iCount)>;

  explicit TVTMemoryStreamAdapter(TDataHandler iOnData) : fOnData(std::move(iOnData)) {}

  int Append(const void* iBuffer, int iCount) override {
    const int count = TMemoryFileData::Append(iBuffer, iCount);
    if (fOnData) fOnData(iBuffer, iCount);
    return count;
  }

private:
  const TDataHandler fOnData;
};
