/*
 * Ties the window-message client together through one class record, which offers the remote, its
 * dialog and its script plugin under the interface each of them serves.
 */
#include "modules/WMClient/GUI/TWMClientModule.h"

#include "modules/WMClient/GUI/TWMClientRemoteConfigForm.h"
#include "modules/WMClient/TWMClientRemote.h"
#include "modules/WMClient/TWMClientScriptPlugin.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/FormAttributes.h"

#include "Classes/Instance/IRemote.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Scripting/IScriptPlugin.h"

const TInstanceObjectClass& TWMClientModule::ClassInfo() {
  // Built on the first call and shared by later ones; C++ makes this initialisation run once even
  // when threads call together.
  static const auto info = TInstanceObjectClass::Declare<TWMClientModule, TModule>(
      QStringLiteral("TWMClientModule"),
      {ClassIDAttribute(QStringLiteral("WMClient")),
       ClassDescriptionAttribute(QStringLiteral("Windows Message Client remote control")),
       ProvidesClassAttribute(IRemote::IID, TWMClientRemote::ClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TWMClientRemoteConfigForm::FormClassInfo(), 0),
       ProvidesClassAttribute(IScriptPlugin::IID, TWMClientScriptPlugin::ClassInfo(), 0)});
  return info;
}
