/*
 * Declares how a transition template is stored and keeps its rule list on the template's own lock.
 * The constructor creates the list, applies the declared defaults and shares the lock, and
 * SetMutex passes on each later replacement.
 */
#include "DB/TDBTransitionTemplate.h"

#include "DB/TDBTransitionRuleList.h"
#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TDBTransitionTemplate::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDBTransitionTemplate, TSerializableObject>(
      QStringLiteral("TDBTransitionTemplate"),
      {PersistentFieldsAttribute({
          PersistentString(&TDBTransitionTemplate::fName, QStringLiteral("Name")).AsXMLAttribute(),
          PersistentString(&TDBTransitionTemplate::fDescription, QStringLiteral("Description")).AsXMLAttribute(),
          PersistentSerializable(&TDBTransitionTemplate::fRules, QStringLiteral("Rules"), 0,
                                 TPersistentField::kAllBits, true),
      })});
  return info;
}

TDBTransitionTemplate::TDBTransitionTemplate(const Ref<IInstanceData>& iInstance)
    : TSerializableObject(iInstance), fRules(MakeRef<TDBTransitionRuleList>(iInstance)) {
  ApplyFieldDefaults(ClassInfo());
  // The list is created from the instance alone and knows nothing of the template's lock until
  // this call.
  fRules->SetSharedLock(Mutex());
}

void TDBTransitionTemplate::SetMutex(const Ref<IMutex>& iMutex) {
  TSerializableObject::SetMutex(iMutex);
  // Runs from the base constructor too, before the list exists.
  if (fRules) fRules->SetSharedLock(iMutex);
}
