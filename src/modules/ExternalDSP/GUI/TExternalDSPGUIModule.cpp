/*
 * Declares the module class that adds the dialogs to the plug-ins of TExternalDSPModule. Three
 * configuration forms are registered under the IConfigFormAdapter interface, and each form's own
 * class info names the plug-in interface it supports.
 */
#include "modules/ExternalDSP/GUI/TExternalDSPGUIModule.h"

#include "modules/ExternalDSP/GUI/TBassVSTPluginConfigForm.h"
#include "modules/ExternalDSP/GUI/TBassWADSPPluginConfigForm.h"
#include "modules/ExternalDSP/GUI/TStereoToolDSPPluginConfigForm.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/FormAttributes.h"

#include "Classes/Instance/ModuleAttributes.h"

const TInstanceObjectClass& TExternalDSPGUIModule::ClassInfo() {
  // The module's name and ID: the program knows one such module, whichever half a build links.
  const TInstanceObjectClass& plugins = TExternalDSPModule::ClassInfo();
  // Built once, on the first call, from the base module's class info; a changed base name or ID
  // carries over by itself.
  static const auto info = TInstanceObjectClass::Declare<TExternalDSPGUIModule, TExternalDSPModule>(
      plugins.Name(),
      {ClassIDAttribute(plugins.ClassID()), ClassDescriptionAttribute(QStringLiteral("External DSP plugins")),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TStereoToolDSPPluginConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TBassVSTPluginConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TBassWADSPPluginConfigForm::FormClassInfo(), 0)});
  return info;
}
