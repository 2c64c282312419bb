/*
 * Registers the module class under the class ID "Mixdown" and names the script plugin class as its
 * provider for IScriptPlugin, so the module itself holds no mixdown logic.
 */
#include "modules/Mixdown/TMixdownModule.h"

#include "modules/Mixdown/TMixdownScriptPlugin.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Scripting/IScriptPlugin.h"

const TInstanceObjectClass& TMixdownModule::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TMixdownModule, TModule>(
      QStringLiteral("TMixdownModule"),
      {ClassIDAttribute(QStringLiteral("Mixdown")), ClassDescriptionAttribute(QStringLiteral("Mixdown")),
       ProvidesClassAttribute(IScriptPlugin::IID, TMixdownScriptPlugin::ClassInfo(), 0)});
  return info;
}
