#pragma once

#include "Classes/Objects/IMessageDispatcher.h"

#include <cstdint>

// An object whose changes are announced to the message queues that observe it.
class IObservable : public virtual IInterface {
public:
  static constexpr TGUID IID = "{8532953B-320D-418B-A447-AC95DFAC368B}"_guid;

  // Adds the queue to the observers unless it is one; any thread.
  virtual void AddObserver(TMessageHandle iHandle) = 0;
  // Removes the queue's first occurrence; any thread.
  virtual void RemoveObserver(TMessageHandle iHandle) = 0;
  // The object's random 64-bit ID, fixed at construction; senders put it into their messages.
  virtual std::int64_t GetObjectID() = 0;
};
