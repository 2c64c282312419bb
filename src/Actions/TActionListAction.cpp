/*
 * Lets a whole action list act as a single action of another list. The outer list's run reaches
 * DoExecute, which runs the nested list to its end before the outer list goes on. The emergency
 * variant shares all of this and differs in when the outer list picks it.
 */
#include "Actions/TActionListAction.h"

#include "Playlist/IActionList.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TActionListAction::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TActionListAction, TBaseAction>(
      QStringLiteral("TActionListAction"),
      {ClassIDAttribute(QStringLiteral("ActionContainer")), ClassCategoryAttribute(QStringLiteral("Miscellaneous")),
       ClassDescriptionAttribute(QStringLiteral("Work an action list")),
       PersistentFieldsAttribute({
           // The nested list keeps its own lock: its changes are not the container's.
           PersistentSerializable(&TActionListAction::fActionList, QStringLiteral("Actions"), 0, 0, true),
       })});
  return info;
}

// The nested list is created here, so DoExecute can use it without a null test.
TActionListAction::TActionListAction(const Ref<IInstanceData>& iInstance)
    : TBaseAction(iInstance), fActionList(CreateActionList(iInstance)) {
  ApplyFieldDefaults(ClassInfo());
}

void TActionListAction::DoExecute(int iDefaultPlaylist, int iTimeOffset) {
  // Offsets add up through nested containers: a run offset of 500 and an own offset of -200 give
  // the nested actions 300.
  fActionList->Execute(iDefaultPlaylist, iTimeOffset + GetTimeOffset());
}

// The class adds no behaviour of its own; the IEmergencyAction interface is what
// TActionList::Execute tests for.
const TInstanceObjectClass& TEmergencyActionListAction::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TEmergencyActionListAction, TActionListAction>(
      QStringLiteral("TEmergencyActionListAction"),
      {ClassIDAttribute(QStringLiteral("EmergencyActionContainer")),
       ClassCategoryAttribute(QStringLiteral("Miscellaneous")),
       ClassDescriptionAttribute(QStringLiteral("Emergency actions"))});
  return info;
}
