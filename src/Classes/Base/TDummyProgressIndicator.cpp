/*
 * Supplies silent indicators; each sub-indicator has its own cancel flag, which cancelling the
 * parent does not set.
 */
#include "Classes/Base/TDummyProgressIndicator.h"

Ref<IProgressIndicator> TDummyProgressIndicator::CreateSubIndicator() {
  return MakeRef<TDummyProgressIndicator>();
}

Ref<IProgressIndicator> EnsureProgressIndicator(const Ref<IProgressIndicator>& iIndicator) {
  return iIndicator ? iIndicator : Ref<IProgressIndicator>(MakeRef<TDummyProgressIndicator>());
}
