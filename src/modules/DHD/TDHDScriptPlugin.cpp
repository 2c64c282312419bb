/*
 * Makes the DHD script units and two native lookup functions available to a script. OnCreate adds
 * the units, and OnCompile then declares the functions, whose return types come from those units.
 * A call from the script returns to this plugin object, which passes the index on to
 * FindRemoteForScript.
 */
#include "modules/DHD/TDHDScriptPlugin.h"

#include "modules/DHD/IDHDRemote.h"
#include "modules/DHD/IRM2200DRemote.h"

#include "Classes/Remotes/FindRemote.h"
#include "Classes/Scripting/IScript.h"
#include "platform/script/ScriptMarshal.h"
#include "scriptapi/DHDInterfaces.gen.h"
#include "scriptapi/DHDTypes.gen.h"

const TInstanceObjectClass& TDHDScriptPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDHDScriptPlugin, TBaseScriptPlugin>(
      QStringLiteral("TDHDScriptPlugin"), {});
  return info;
}

void TDHDScriptPlugin::OnCreate(const Ref<IScript>& iScript) {
  iScript->AddPSPlugin(ScriptUnitDHDTypes());
  iScript->AddPSPlugin(ScriptUnitDHDInterfaces());
}

void TDHDScriptPlugin::OnCompile(const Ref<IScript>& iScript) {
  // Handed to AddMethod with each function, so that the lambdas need no capture: they get the
  // plugin back through iCall.Self().
  const Ref<IInterface> self(this);
  iScript->AddMethod(
      self, [](TScriptNativeCall& iCall) { ScriptCallMethod(iCall.Self(), iCall, &TDHDScriptPlugin::DHDRemote); },
      QStringLiteral("function DHDRemote(iIndex: integer): IDHDRemote;"));
  iScript->AddMethod(
      self,
      [](TScriptNativeCall& iCall) { ScriptCallMethod(iCall.Self(), iCall, &TDHDScriptPlugin::RM2200DRemote); },
      QStringLiteral("function RM2200DRemote(iIndex: integer): IRM2200DRemote;"));
}

Ref<IDHDRemote> TDHDScriptPlugin::DHDRemote(std::int32_t iIndex) {
  return FindRemoteForScript<IDHDRemote>(Instance(), iIndex);
}

Ref<IRM2200DRemote> TDHDScriptPlugin::RM2200DRemote(std::int32_t iIndex) {
  return FindRemoteForScript<IRM2200DRemote>(Instance(), iIndex);
}
