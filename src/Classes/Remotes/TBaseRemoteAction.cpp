/*
 * Declares "RemoteID" as the action's stored field and has the constructor apply the declared
 * default, so that a new action starts from the value the declaration knows.
 */
#include "Classes/Remotes/TBaseRemoteAction.h"

#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TBaseRemoteAction::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseRemoteAction, TBaseAction>(
      QStringLiteral("TBaseRemoteAction"),
      {PersistentFieldsAttribute({PersistentInteger(&TBaseRemoteAction::fRemoteID, QStringLiteral("RemoteID"))})});
  return info;
}

TBaseRemoteAction::TBaseRemoteAction(const Ref<IInstanceData>& iInstance) : TBaseAction(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}
