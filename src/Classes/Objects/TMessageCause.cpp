/*
 * Keeps each thread's cause in a thread-local pointer that nested scopes swap out and put back, so
 * scopes must end in reverse order on the thread that opened them.
 */
#include "Classes/Objects/TMessageCause.h"

#include "Classes/Base/CachedDynamicCast.h"
#include "Classes/Objects/TBaseMessage.h"

#include <utility>

namespace {

thread_local TMessageCauseRef tCurrentCause;

}  // namespace

TMessageCauseScope::TMessageCauseScope(TMessageCauseRef iCause)
    : fPrevious(std::exchange(tCurrentCause, std::move(iCause))) {}

TMessageCauseScope::~TMessageCauseScope() {
  tCurrentCause = std::move(fPrevious);
}

const TMessageCauseRef& TMessageCauseScope::Current() {
  return tCurrentCause;
}

TMessageCauseRef MessageCauseOf(const IBaseMessage* iMessage) {
  const TBaseMessage* message = CachedDynamicCast<const TBaseMessage>(iMessage);
  // A message that is not a TBaseMessage yields an empty cause.
  return message ? message->GetCause() : nullptr;
}
