#pragma once

#include "Classes/Base/IProgressIndicator.h"
#include "Classes/Base/TInterfacedObject.h"

#include <atomic>

// The progress indicator of operations nobody watches: shows nothing, ignores failures it is asked
// about and remembers only a cancellation.
class TDummyProgressIndicator : public TInterfacedObject, public IProgressIndicator {
public:
  void StartProgress() override {}
  void StopProgress() override {}
  void SetRateMode(TProgressRateMode) override {}
  void SetMax(std::int64_t) override {}
  void SetPosition(std::int64_t) override {}
  void StepIt() override {}
  void SetTitle(const QString&) override {}
  void SetCurrentItem(const QString&) override {}
  void AddMessage(const QString&) override {}
  TAbortRetryIgnore QueryAbortRetryIgnore(const QString&) override { return ariIgnore; }
  void Cancel() override { fWasCanceled = true; }
  bool WasCanceled() override { return fWasCanceled; }
  Ref<IProgressIndicator> CreateSubIndicator() override;

private:
  std::atomic<bool> fWasCanceled{false};
};

// iIndicator, or a new TDummyProgressIndicator when it is empty.
Ref<IProgressIndicator> EnsureProgressIndicator(const Ref<IProgressIndicator>& iIndicator);
