/*
 * Describes one console model to the shared base class, which gets the model's layout and two port
 * numbers at construction.
 */
#include "modules/Airlite/TAirliteRemote.h"

#include "Classes/Objects/TAttribute.h"

const TInstanceObjectClass& TAirliteRemote::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TAirliteRemote, TBaseAirliteRemote>(
      QStringLiteral("TAirliteRemote"),
      {ClassIDAttribute(QStringLiteral("Airlite")), ClassDescriptionAttribute(QStringLiteral("D&R AIRLITE"))});
  return info;
}

TAirliteModelConfig TAirliteRemote::Model() {
  // Values follow the field order of TAirliteModelConfig: module count, module offset, button
  // rows, switches.
  return {4, 3, 8, TAirliteSwitches::AllValues()};
}

TAirliteRemote::TAirliteRemote(const Ref<IInstanceData>& iInstance) : TBaseAirliteRemote(iInstance, Model(), 19551, 19550) {}
