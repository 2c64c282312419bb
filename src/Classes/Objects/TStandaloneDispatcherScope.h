#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Objects/IMessageDispatcher.h"

class IInstanceData;

// Objects reach their dispatcher through their running instance. Objects made without one (tests
// and tools below the instance's layer, which cannot build a whole instance) use the dispatcher
// installed by this scope; scopes nest, the innermost wins.
class TStandaloneDispatcherScope {
public:
  explicit TStandaloneDispatcherScope(IMessageDispatcher& iDispatcher);
  ~TStandaloneDispatcherScope();
  TStandaloneDispatcherScope(const TStandaloneDispatcherScope&) = delete;
  TStandaloneDispatcherScope& operator=(const TStandaloneDispatcherScope&) = delete;

private:
  IMessageDispatcher* fPrevious;
};

// The instance's dispatcher, or the standalone one when there is no instance; raises
// EInstanceObjectError when there is neither.
Ref<IMessageDispatcher> DispatcherOf(const Ref<IInstanceData>& iInstance);
