/*
 * Declares the module's class and, through its attributes, links the remote, the script plugin and
 * the configuration form to the interfaces they are provided for.
 */
#include "modules/DMAX/GUI/TDMAXModule.h"

#include "modules/DMAX/GUI/TDMAXRemoteConfigForm.h"
#include "modules/DMAX/TDMAXRemote.h"
#include "modules/DMAX/TDMAXScriptPlugin.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/FormAttributes.h"

#include "Classes/Instance/IRemote.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Scripting/IScriptPlugin.h"

const TInstanceObjectClass& TDMAXModule::ClassInfo() {
  // A function-local static: built on the first call, with later calls returning the same object,
  // so the reference stays valid.
  static const auto info = TInstanceObjectClass::Declare<TDMAXModule, TModule>(
      QStringLiteral("TDMAXModule"),
      {ClassIDAttribute(QStringLiteral("DMAX")), ClassDescriptionAttribute(QStringLiteral("Barth D.MAX remote control")),
       ProvidesClassAttribute(IRemote::IID, TDMAXRemote::ClassInfo(), 0),
       ProvidesClassAttribute(IScriptPlugin::IID, TDMAXScriptPlugin::ClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TDMAXRemoteConfigForm::FormClassInfo(), 0)});
  return info;
}
