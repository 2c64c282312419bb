/*
 * Finds the dispatcher for an object: the instance's own if there is an instance, else the one in
 * a process-wide pointer that scopes set and restore. The pointer is plain, so a dispatcher has to
 * outlive its scope.
 */
#include "Classes/Objects/TStandaloneDispatcherScope.h"

#include "Classes/Objects/EInstanceObjectError.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"

#include <atomic>

namespace {

std::atomic<IMessageDispatcher*> gStandaloneDispatcher{nullptr};

}  // namespace

TStandaloneDispatcherScope::TStandaloneDispatcherScope(IMessageDispatcher& iDispatcher)
    : fPrevious(gStandaloneDispatcher.exchange(&iDispatcher)) {}

// Scopes must end in the reverse order of their creation, or an outdated fPrevious is put back.
TStandaloneDispatcherScope::~TStandaloneDispatcherScope() { gStandaloneDispatcher.store(fPrevious); }

Ref<IMessageDispatcher> DispatcherOf(const Ref<IInstanceData>& iInstance) {
  if (iInstance) return iInstance->GetMessageDispatcher();
  if (IMessageDispatcher* dispatcher = gStandaloneDispatcher.load()) return Ref<IMessageDispatcher>(dispatcher);
  throw EInstanceObjectError(Translate("No message dispatcher: the object has no running instance"));
}
