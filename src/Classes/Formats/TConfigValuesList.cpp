/*
 * Holds sets of configuration values in order, with every access to the items made under fMutex.
 */
#include "Classes/Formats/TConfigValuesList.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/EFormatError.h"

// Callers already hold fMutex, so the count cannot change between this check and the access that
// follows.
void TConfigValuesList::CheckIndex(int iIndex) const {
  if (iIndex < 0 || iIndex >= static_cast<int>(fItems.size()))
    throw EListError(FormatText(Translate("List index out of bounds (%d)"), {iIndex}));
}

int TConfigValuesList::GetCount() {
  TMutexLock lock(fMutex);
  return static_cast<int>(fItems.size());
}

Ref<IConfigValues> TConfigValuesList::GetItem(int iIndex) {
  TMutexLock lock(fMutex);
  CheckIndex(iIndex);
  // The lock covers only fetching the reference, not later work on the item.
  return fItems[static_cast<std::size_t>(iIndex)];
}

int TConfigValuesList::Add(const Ref<IConfigValues>& iItem) {
  TMutexLock lock(fMutex);
  fItems.push_back(iItem);
  // The new item's index: 0 for the first.
  return static_cast<int>(fItems.size()) - 1;
}

void TConfigValuesList::Delete(int iIndex) {
  TMutexLock lock(fMutex);
  CheckIndex(iIndex);
  fItems.erase(fItems.begin() + iIndex);
}

void TConfigValuesList::Clear() {
  TMutexLock lock(fMutex);
  fItems.clear();
}

Ref<IConfigValuesList> CreateConfigValuesList() { return MakeRef<TConfigValuesList>(); }
