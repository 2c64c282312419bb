#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Base/TGUID.h"

#include <vector>

class IFactoryClass;
class TInstanceObjectClass;

// The classes whose objects may be items of the lists with a given item GUID, in the factory's
// order: highest priority first, equal priorities in registration order. Modules register their
// item classes here when they register them with the factory, with the same priority.
class TListItemClasses {
public:
  // Registering a class again for the same GUID does nothing.
  static void Register(const TGUID& iItemGUID, const TInstanceObjectClass& iClass, int iPriority = 0);
  static std::vector<Ref<IFactoryClass>> Classes(const TGUID& iItemGUID);
};
