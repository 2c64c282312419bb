/*
 * Describes the Webstation to the shared base class: its class names, default ports and model
 * data, with all behaviour inherited.
 */
#include "modules/Airlite/TWebstationRemote.h"

#include "Classes/Objects/TAttribute.h"

const TInstanceObjectClass& TWebstationRemote::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TWebstationRemote, TBaseAirliteRemote>(
      QStringLiteral("TWebstationRemote"),
      {ClassIDAttribute(QStringLiteral("Webstation")), ClassDescriptionAttribute(QStringLiteral("D&R WEBSTATION"))});
  return info;
}

TAirliteModelConfig TWebstationRemote::Model() {
  TAirliteSwitches switches{alsNonStop, alsMicOn, alsSilenceDetection};
  // Relies on the six button values of each row being consecutive in the enumeration, so button 2
  // adds the third switch of both rows.
  for (int button = 0; button < 6; ++button) {
    switches.Include(TAirliteSwitch(alsButton1A + button));
    switches.Include(TAirliteSwitch(alsButton1B + button));
  }
  return {3, 2, 6, switches};
}

TWebstationRemote::TWebstationRemote(const Ref<IInstanceData>& iInstance)
    : TBaseAirliteRemote(iInstance, Model(), 18153, 18152) {}
