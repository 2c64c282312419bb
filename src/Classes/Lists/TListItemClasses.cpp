/*
 * Files item classes by item GUID in a process-wide table and hands them out as factory adapters.
 * Register keeps each GUID's entries sorted as they arrive, so Classes only has to walk them in
 * order. Both hold one mutex for their whole run.
 */
#include "Classes/Lists/TListItemClasses.h"

#include "Classes/Objects/IFactoryClass.h"
#include "Classes/Objects/TInstanceObjectClass.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace {

struct TListItemClass {
  const TInstanceObjectClass* Class;
  int Priority;
};

std::mutex gListItemClassesMutex;
// Built on first use, so classes can be registered even during static initialisation; call it only
// with the mutex held.
std::map<TGUID, std::vector<TListItemClass>>& ListItemClassTable() {
  static std::map<TGUID, std::vector<TListItemClass>> table;
  return table;
}

}  // namespace

void TListItemClasses::Register(const TGUID& iItemGUID, const TInstanceObjectClass& iClass, int iPriority) {
  std::lock_guard lock(gListItemClassesMutex);
  auto& classes = ListItemClassTable()[iItemGUID];
  if (std::any_of(classes.begin(), classes.end(),
                  [&](const TListItemClass& iEntry) { return iEntry.Class == &iClass; }))
    return;
  // After every class of higher or equal priority, as the factory files them.
  const auto position = std::find_if(classes.begin(), classes.end(), [&](const TListItemClass& iEntry) {
    return iEntry.Priority < iPriority;
  });
  // With priorities 5, 0 and 0 present, a 3 goes after the 5 and another 0 goes last.
  classes.insert(position, {&iClass, iPriority});
}

std::vector<Ref<IFactoryClass>> TListItemClasses::Classes(const TGUID& iItemGUID) {
  std::lock_guard lock(gListItemClassesMutex);
  std::vector<Ref<IFactoryClass>> result;
  const auto found = ListItemClassTable().find(iItemGUID);
  if (found != ListItemClassTable().end())
    for (const TListItemClass& entry : found->second) result.push_back(entry.Class->CreateAdapter());
  return result;
}
