/*
 * Maps a trigger's fields to their stored form and keeps its action list on the trigger's own
 * lock. The constructor creates the list and joins it to the lock; SetMutex repeats the join when
 * the lock is replaced.
 */
#include "modules/Cartwall/TCartwallTrigger.h"

#include "Playlist/IActionList.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TCartwallTrigger::ClassInfo() {
  // A field at its default is not written, so another default for "Condition" or "Action" would
  // change the meaning of triggers already saved without them.
  static const auto info = TInstanceObjectClass::Declare<TCartwallTrigger, TSerializableObject>(
      QStringLiteral("TCartwallTrigger"),
      {PersistentXMLNodeNameAttribute(QStringLiteral("CartwallTrigger")), PersistencyUseClassNameAttribute(false),
       PersistentFieldsAttribute({
           PersistentEnum(&TCartwallTrigger::fCondition, QStringLiteral("Condition"), QStringLiteral("OnStart"))
               .AsXMLAttribute(),
           PersistentEnum(&TCartwallTrigger::fAction, QStringLiteral("Action"), QStringLiteral("StartItem"))
               .AsXMLAttribute(),
           PersistentString(&TCartwallTrigger::fOtherItem, QStringLiteral("OtherItem")).AsXMLAttribute(),
           PersistentSerializable(&TCartwallTrigger::fAdditionalActions, QStringLiteral("AdditionalActions"), 0,
                                  TPersistentField::kAllBits, true),
       })});
  return info;
}

TCartwallTrigger::TCartwallTrigger(const Ref<IInstanceData>& iInstance)
    : TSerializableObject(iInstance), fAdditionalActions(CreateActionList(iInstance)) {
  ApplyFieldDefaults(ClassInfo());
  fChangeMessage = kCartwallTriggerChange;
  // This joins the list to the lock the trigger has from its base class; later locks reach it
  // through SetMutex.
  fAdditionalActions->SetSharedLock(Mutex());
}

void TCartwallTrigger::SetMutex(const Ref<IMutex>& iMutex) {
  TSerializableObject::SetMutex(iMutex);
  // The trigger's list of actions is guarded with it: the page reads both under one lock.
  if (fAdditionalActions) fAdditionalActions->SetSharedLock(iMutex);
}
