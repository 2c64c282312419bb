/*
 * Describes the module through attributes alone, built once at the first call of ClassInfo: its
 * class ID and description, the remote class it provides under IRemote and the dialog it provides
 * under IConfigFormAdapter.
 */
#include "modules/Airlab/GUI/TAirlabModule.h"

#include "modules/Airlab/GUI/TAirlabRemoteConfigForm.h"
#include "modules/Airlab/TAirlabRemote.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/FormAttributes.h"

#include "Classes/Instance/IRemote.h"
#include "Classes/Instance/ModuleAttributes.h"

const TInstanceObjectClass& TAirlabModule::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TAirlabModule, TModule>(
      QStringLiteral("TAirlabModule"),
      {ClassIDAttribute(QStringLiteral("Airlab")), ClassDescriptionAttribute(QStringLiteral("D&R AIRLAB remote control")),
       ProvidesClassAttribute(IRemote::IID, TAirlabRemote::ClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TAirlabRemoteConfigForm::FormClassInfo(), 0)});
  return info;
}
