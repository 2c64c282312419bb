#pragma once

#include "Classes/Instance/IDatabase.h"
#include "Classes/Objects/TUpdateObject.h"

// The handler of a search that finished before SearchItems returned: the result playlist already
// holds every result, so it is never active and never sends a message.
class TSyncDatabaseSearchHandler : public TUpdateObject, public virtual IDatabaseSearchHandler {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TUpdateObject::TUpdateObject;

  bool IsActive() override { return false; }
};
