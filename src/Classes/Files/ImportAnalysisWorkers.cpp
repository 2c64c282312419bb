#include "Classes/Files/ImportAnalysisWorkers.h"

#include <QString>

#include <algorithm>
#include <thread>

namespace {

thread_local const void* tDeferringOwner = nullptr;

}  // namespace

TOwnedJobWorkers& TImportAnalysisWorkers::Instance() {
  // Never destroyed: the workers sleep on its state until the process ends.
  static TOwnedJobWorkers* const workers =
      new TOwnedJobWorkers(QStringLiteral("ImportAnalysis"), tpLowest, WorkerCount(), TOwnedJobWorkers::TFinishing::Batched);
  return *workers;
}

int TImportAnalysisWorkers::WorkerCount() {
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency() / 2), 1, 4);
}

TDeferredImportAnalysisScope::TDeferredImportAnalysisScope(const void* iOwner) : fOuterOwner(tDeferringOwner) {
  tDeferringOwner = iOwner;
}

TDeferredImportAnalysisScope::~TDeferredImportAnalysisScope() {
  tDeferringOwner = fOuterOwner;
}

const void* TDeferredImportAnalysisScope::CurrentOwner() {
  return tDeferringOwner;
}
