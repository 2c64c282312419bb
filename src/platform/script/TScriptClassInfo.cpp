/*
 * Answers questions about a class by walking from it up the Parent chain. The nearest class wins,
 * so a descendant's member hides an ancestor's of the same name.
 */
#include "platform/script/TScriptClassInfo.h"

// Classes are compared by address, and a class counts as inheriting from itself.
bool TScriptClassInfo::InheritsFrom(const TScriptClassInfo* iOther) const {
  for (const TScriptClassInfo* info = this; info; info = info->Parent.get())
    if (info == iOther) return true;
  return false;
}

const TScriptClassMember* TScriptClassInfo::FindMember(const QString& iName) const {
  for (const TScriptClassInfo* info = this; info; info = info->Parent.get())
    for (const TScriptClassMember& member : info->Members)
      if (member.Name.compare(iName, Qt::CaseInsensitive) == 0) return &member;
  return nullptr;
}

const TScriptClassMember* TScriptClassInfo::DefaultProperty() const {
  for (const TScriptClassInfo* info = this; info; info = info->Parent.get())
    for (const TScriptClassMember& member : info->Members)
      if (member.IsDefault) return &member;
  return nullptr;
}
