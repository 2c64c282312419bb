#include "Classes/Lists/TListItemClasses.h"

#include "Classes/Objects/IFactoryClass.h"
#include "Classes/Objects/TInstanceObjectClass.h"

#include <map>
#include <mutex>

namespace {

std::mutex gListItemClassesMutex;
std::map<TGUID, std::vector<const TInstanceObjectClass*>>& ListItemClassTable() {
  static std::map<TGUID, std::vector<const TInstanceObjectClass*>> table;
  return table;
}

}  // namespace

void TListItemClasses::Register(const TGUID& iItemGUID, const TInstanceObjectClass& iClass) {
  std::lock_guard lock(gListItemClassesMutex);
  auto& classes = ListItemClassTable()[iItemGUID];
  if (std::find(classes.begin(), classes.end(), &iClass) == classes.end()) classes.push_back(&iClass);
}

std::vector<Ref<IFactoryClass>> TListItemClasses::Classes(const TGUID& iItemGUID) {
  std::lock_guard lock(gListItemClassesMutex);
  std::vector<Ref<IFactoryClass>> result;
  const auto found = ListItemClassTable().find(iItemGUID);
  if (found != ListItemClassTable().end())
    for (const TInstanceObjectClass* itemClass : found->second) result.push_back(itemClass->CreateAdapter());
  return result;
}
