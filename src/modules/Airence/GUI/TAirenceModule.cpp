/*
 * Registers the module class together with what it contributes: the remote, its configuration form
 * and its script plugin.
 */
#include "modules/Airence/GUI/TAirenceModule.h"

#include "modules/Airence/GUI/TAirenceRemoteConfigForm.h"
#include "modules/Airence/TAirenceRemote.h"
#include "modules/Airence/TAirenceScriptPlugin.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/FormAttributes.h"

#include "Classes/Instance/IRemote.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Scripting/IScriptPlugin.h"

const TInstanceObjectClass& TAirenceModule::ClassInfo() {
  // The module adds no behaviour to TModule, only these attributes. Which objects the form can
  // edit is stated by the form itself, through its SupportsObjectAttribute for IAirenceRemote.
  static const auto info = TInstanceObjectClass::Declare<TAirenceModule, TModule>(
      QStringLiteral("TAirenceModule"),
      {ClassIDAttribute(QStringLiteral("Airence")), ClassDescriptionAttribute(QStringLiteral("D&R AIRENCE remote control")),
       ProvidesClassAttribute(IRemote::IID, TAirenceRemote::ClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TAirenceRemoteConfigForm::FormClassInfo(), 0),
       ProvidesClassAttribute(IScriptPlugin::IID, TAirenceScriptPlugin::ClassInfo(), 0)});
  return info;
}
