/*
 * Registers two script units when a script is created and the function AirenceRemote when it is
 * compiled, whose calls end in a lookup among the remotes of the plugin's instance.
 */
#include "modules/Airence/TAirenceScriptPlugin.h"

#include "modules/Airence/IAirenceRemote.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Remotes/FindRemote.h"
#include "Classes/Scripting/IScript.h"
#include "scriptapi/AirenceInterfaces.gen.h"
#include "scriptapi/AirenceTypes.gen.h"

const TInstanceObjectClass& TAirenceScriptPlugin::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TAirenceScriptPlugin, TBaseScriptPlugin>(QStringLiteral("TAirenceScriptPlugin"), {});
  return info;
}

void TAirenceScriptPlugin::OnCreate(const Ref<IScript>& iScript) {
  iScript->AddPSPlugin(ScriptUnitAirenceTypes());
  iScript->AddPSPlugin(ScriptUnitAirenceInterfaces());
}

void TAirenceScriptPlugin::OnCompile(const Ref<IScript>& iScript) {
  // The declaration is text for the script compiler, so its parameter and result have to stay in
  // step with the C++ method by hand.
  iScript->AddMethod(
      Ref<IInterface>(this),
      [](TScriptNativeCall& iCall) { ScriptCallMethod(iCall.Self(), iCall, &TAirenceScriptPlugin::AirenceRemote); },
      QStringLiteral("function AirenceRemote(iIndex: integer): IAirenceRemote;"));
}

Ref<IAirenceRemote> TAirenceScriptPlugin::AirenceRemote(std::int32_t iIndex) {
  return FindRemoteForScript<IAirenceRemote>(Instance(), iIndex);
}
