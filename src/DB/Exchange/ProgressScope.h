#pragma once

#include "Classes/Base/IProgressIndicator.h"
#include "Classes/Base/Ref.h"

// StartProgress now, StopProgress on every way out (an error of the import included).
class TExchangeProgressScope {
public:
  explicit TExchangeProgressScope(const Ref<IProgressIndicator>& iIndicator) : fIndicator(iIndicator) {
    fIndicator->StartProgress();
  }
  ~TExchangeProgressScope() { fIndicator->StopProgress(); }
  TExchangeProgressScope(const TExchangeProgressScope&) = delete;
  TExchangeProgressScope& operator=(const TExchangeProgressScope&) = delete;

private:
  Ref<IProgressIndicator> fIndicator;
};
