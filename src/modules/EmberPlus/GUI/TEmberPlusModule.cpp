/*
 * Announces the Ember+ module to the program. It holds no logic of its own: its class info lists,
 * as attributes, which classes and forms the module provides and under which interface each is
 * found.
 */
#include "modules/EmberPlus/GUI/TEmberPlusModule.h"

#include "modules/EmberPlus/GUI/TEmberPlusCommandConfigForm.h"
#include "modules/EmberPlus/GUI/TEmberPlusConsumerRemoteConfigForm.h"
#include "modules/EmberPlus/TEmberPlusCommand.h"
#include "modules/EmberPlus/TEmberPlusConsumerRemote.h"
#include "modules/EmberPlus/TEmberPlusScriptPlugin.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/FormAttributes.h"

#include "Classes/Instance/IRemote.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Scripting/IScriptPlugin.h"

const TInstanceObjectClass& TEmberPlusModule::ClassInfo() {
  // Both forms are provided under IConfigFormAdapter; what tells them apart is the object
  // interface each form declares in its own class info, IEmberPlusCommand or
  // IEmberPlusConsumerRemote. A new class or form of the module needs its own entry here.
  static const auto info = TInstanceObjectClass::Declare<TEmberPlusModule, TModule>(
      QStringLiteral("TEmberPlusModule"),
      {ClassIDAttribute(QStringLiteral("EmberPlus")), ClassDescriptionAttribute(QStringLiteral("Ember+ Protocol")),
       ProvidesClassAttribute(IEmberPlusCommand::IID, TEmberPlusCommand::ClassInfo(), 0),
       ProvidesClassAttribute(IRemote::IID, TEmberPlusConsumerRemote::ClassInfo(), 0),
       ProvidesClassAttribute(IScriptPlugin::IID, TEmberPlusScriptPlugin::ClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TEmberPlusCommandConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TEmberPlusConsumerRemoteConfigForm::FormClassInfo(), 0)});
  return info;
}
