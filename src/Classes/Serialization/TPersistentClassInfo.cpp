/*
 * Merges the persistent fields of a class and its ancestors into one description and caches it
 * under the address of the class object. A single walk from the class up through its parents fills
 * everything, after which only const access is given out. Fields are held as pointers into vectors
 * owned by the class attributes, so both must outlive the cached entry.
 */
#include "Classes/Serialization/TPersistentClassInfo.h"

#include "Classes/Objects/TInstanceObjectClass.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace {

const TAttribute* FindClassInfoAttribute(const TInstanceObjectClass& iClass, std::string_view iKind) {
  for (const TAttribute& attribute : iClass.Attributes())
    if (attribute.Kind == iKind) return &attribute;
  return nullptr;
}

}  // namespace

const TPersistentClassInfo& TPersistentClassInfo::Of(const TInstanceObjectClass& iClass) {
  static std::mutex mutex;
  static std::map<const TInstanceObjectClass*, std::unique_ptr<TPersistentClassInfo>> cache;
  std::lock_guard lock(mutex);
  // A new key starts as a null entry and is filled under the lock. The constructor must not call
  // Of, because this mutex is not recursive.
  auto& entry = cache[&iClass];
  if (!entry) entry.reset(new TPersistentClassInfo(iClass));
  return *entry;
}

TPersistentClassInfo::TPersistentClassInfo(const TInstanceObjectClass& iClass) {
  bool nodeNameFound = false;
  for (const TInstanceObjectClass* current = &iClass; current; current = current->Parent()) {
    if (const TAttribute* fields = FindClassInfoAttribute(*current, kPersistentFieldsAttribute)) {
      const auto list = fields->Value1.value<TPersistentFieldList>();
      for (const TPersistentField& field : *list.Fields) {
        // A shadowed field stays in this list: own keys b, a and a parent's a give b, a, a, while
        // fByKey holds the class's own a.
        fFields.push_back(&field);
        if (current == &iClass) fOwnFields.push_back(&field);
        // A subclass field shadows an ancestor's field of the same key.
        if (!fByKey.contains(field.Key)) fByKey.insert(field.Key, &field);
      }
    }
    if (!nodeNameFound)
      if (const TAttribute* name = FindClassInfoAttribute(*current, kPersistentXMLNodeNameAttribute)) {
        fXMLNodeName = name->Value1.toString();
        nodeNameFound = true;
      }
    // The declaration nearest the root decides, so later (higher) ones overwrite.
    if (const TAttribute* useName = FindClassInfoAttribute(*current, kPersistencyUseClassNameAttribute))
      fUseClassName = useName->Value1.toBool();
  }
  if (!nodeNameFound) fXMLNodeName = iClass.Name();
  fFieldsByKey = fFields;
  std::stable_sort(fFieldsByKey.begin(), fFieldsByKey.end(),
                   [](const TPersistentField* iLeft, const TPersistentField* iRight) { return iLeft->Key < iRight->Key; });
}
