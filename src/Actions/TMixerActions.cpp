/*
 * Mutes or unmutes a mixer line addressed by three stored numbers. Both registered actions run
 * through SetLineMute in the base and differ only in the flag they pass.
 */
#include "Actions/TMixerActions.h"

#include "Actions/IMixerLines.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Serialization/PersistentFields.h"

// Carries no class ID or category; those belong to the two derived actions, which inherit these
// three persistent fields.
const TInstanceObjectClass& TBaseMixerAction::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseMixerAction, TBaseAction>(
      QStringLiteral("TBaseMixerAction"),
      {PersistentFieldsAttribute({
          PersistentInteger(&TBaseMixerAction::fDevice, QStringLiteral("Device")),
          PersistentInteger(&TBaseMixerAction::fDestination, QStringLiteral("Destination")),
          PersistentInteger(&TBaseMixerAction::fSource, QStringLiteral("Source")),
      })});
  return info;
}

// The derived actions take over this constructor and add no fields, so these defaults cover them
// too.
TBaseMixerAction::TBaseMixerAction(const Ref<IInstanceData>& iInstance) : TBaseAction(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

// The mixer object is created for this one call and not kept in a member, so each run asks the
// factory anew. The three numbers are handed on unchanged.
void TBaseMixerAction::SetLineMute(bool iMute) {
  InterfaceCast<IMixerLines>(Instance()->GetFactory()->CreateObject(IMixerLines::IID, 0))
      ->SetLineMute(fDevice, fDestination, fSource, iMute);
}

const TInstanceObjectClass& TMuteMixerAction::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TMuteMixerAction, TBaseMixerAction>(
      QStringLiteral("TMuteMixerAction"),
      {ClassIDAttribute(QStringLiteral("MuteMixer")), ClassCategoryAttribute(QStringLiteral("Mixer")),
       ClassDescriptionAttribute(QStringLiteral("Mute mixer channel"))});
  return info;
}

const TInstanceObjectClass& TUnmuteMixerAction::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TUnmuteMixerAction, TBaseMixerAction>(
      QStringLiteral("TUnmuteMixerAction"),
      {ClassIDAttribute(QStringLiteral("UnmuteMixer")), ClassCategoryAttribute(QStringLiteral("Mixer")),
       ClassDescriptionAttribute(QStringLiteral("Unmute mixer channel"))});
  return info;
}
