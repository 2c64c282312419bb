/*
 * Answers questions about an interface by walking its Parent chain up to the null at the root:
 * what a method name refers to, where a method sits in the whole table, and whether one interface
 * descends from another.
 */
#include "platform/script/TScriptInterfaceInfo.h"

const TScriptMethodSlot* TScriptInterfaceInfo::FindMethod(const QString& iName,
                                                          const TScriptInterfaceInfo** oOwner) const {
  // Own methods are searched before inherited ones, so a repeated name finds the nearest. The
  // result points into Methods, so adding a slot can invalidate it; oOwner is left untouched when
  // nothing matches.
  for (const TScriptInterfaceInfo* info = this; info; info = info->Parent) {
    for (const TScriptMethodSlot& slot : info->Methods) {
      if (!slot.Name.isEmpty() && slot.Name.compare(iName, Qt::CaseInsensitive) == 0) {
        if (oOwner) *oOwner = info;
        return &slot;
      }
    }
  }
  return nullptr;
}

int TScriptInterfaceInfo::SlotNumber(int iIndex) const {
  int first = 0;
  // With ancestors owning 3 and 2 methods, own index 1 becomes slot 6.
  for (const TScriptInterfaceInfo* info = Parent; info; info = info->Parent)
    first += static_cast<int>(info->Methods.size());
  return first + iIndex;
}

bool TScriptInterfaceInfo::InheritsFrom(const TScriptInterfaceInfo* iOther) const {
  for (const TScriptInterfaceInfo* info = this; info; info = info->Parent)
    if (info == iOther) return true;
  return false;
}
