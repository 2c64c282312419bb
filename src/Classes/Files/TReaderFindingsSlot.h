#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"

#include <mutex>

// The reader findings that shared file data keeps for its readers (IFileData::GetReaderFindings):
// the last ones set, for any thread.
class TReaderFindingsSlot {
public:
  Ref<IInterface> Get() const {
    std::lock_guard<std::mutex> guard(fMutex);
    return fFindings;
  }
  void Set(const Ref<IInterface>& iFindings) {
    std::lock_guard<std::mutex> guard(fMutex);
    fFindings = iFindings;
  }

private:
  mutable std::mutex fMutex;
  Ref<IInterface> fFindings;
};
