/*
 * Keeps an instance's modules in the order added, with each call locking the list for itself.
 */
#include "Classes/Instance/TModuleList.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/EFormatError.h"

void TModuleList::Add(const Ref<IModule>& iModule) {
  std::lock_guard lock(fMutex);
  fItems.push_back(iModule);
}

int TModuleList::GetCount() {
  std::lock_guard lock(fMutex);
  return static_cast<int>(fItems.size());
}

// Valid from 0 to count - 1. Nothing removes items, so an index below an earlier GetCount stays
// valid.
Ref<IModule> TModuleList::GetItem(int iIndex) {
  std::lock_guard lock(fMutex);
  if (iIndex < 0 || iIndex >= static_cast<int>(fItems.size()))
    throw EListError(FormatText(Translate("List index out of bounds (%d)"), {iIndex}));
  return fItems[static_cast<std::size_t>(iIndex)];
}
