#pragma once

// What several benchmarks share: a running instance in a temporary root folder, and one quiet core
// (BenchCore.h).

#include "BenchCore.h"

#include "Classes/Base/MemoryAllocator.h"
#include "Classes/Instance/TInstanceData.h"
#include "Classes/Objects/TMessageActivity.h"

#include <QTemporaryDir>

#include <vector>

// A running instance with the given modules' classes, in a temporary root folder.
class TBenchInstance {
public:
  explicit TBenchInstance(std::vector<const TInstanceObjectClass*> iModuleClasses) {
    // The allocator as the program's main sets it.
    TuneMemoryAllocator();
    TInstanceArguments arguments;
    arguments.RootFolder = fRoot.path();
    arguments.ModuleClasses = std::move(iModuleClasses);
    fInstance = TInstanceData::Create(arguments);
    fInstance->Initialize();
  }
  ~TBenchInstance() {
    WaitUntilMessagesIdle();
    fInstance->Finalize();
  }
  TBenchInstance(const TBenchInstance&) = delete;
  TBenchInstance& operator=(const TBenchInstance&) = delete;

  Ref<IInstanceData> Get() const { return Ref<IInstanceData>(fInstance.Get()); }

private:
  QTemporaryDir fRoot;
  Ref<TInstanceData> fInstance;
};
