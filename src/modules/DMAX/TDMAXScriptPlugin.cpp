/*
 * Gives scripts access to the configured D.MAX remotes: a script receives the module's two
 * generated units when it is created and one native function when it is compiled, whose calls come
 * back to this plugin and are answered from the instance's remotes.
 */
#include "modules/DMAX/TDMAXScriptPlugin.h"

#include "modules/DMAX/IDMAXRemote.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Remotes/FindRemote.h"
#include "Classes/Scripting/IScript.h"
#include "scriptapi/DMAXInterfaces.gen.h"
#include "scriptapi/DMAXTypes.gen.h"

const TInstanceObjectClass& TDMAXScriptPlugin::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TDMAXScriptPlugin, TBaseScriptPlugin>(QStringLiteral("TDMAXScriptPlugin"), {});
  return info;
}

void TDMAXScriptPlugin::OnCreate(const Ref<IScript>& iScript) {
  iScript->AddPSPlugin(ScriptUnitDMAXTypes());
  iScript->AddPSPlugin(ScriptUnitDMAXInterfaces());
}

void TDMAXScriptPlugin::OnCompile(const Ref<IScript>& iScript) {
  // The declaration's text has to agree with the C++ method it is bound to: one 32-bit integer in,
  // an IDMAXRemote out.
  iScript->AddMethod(
      Ref<IInterface>(this),
      [](TScriptNativeCall& iCall) { ScriptCallMethod(iCall.Self(), iCall, &TDMAXScriptPlugin::DMAXRemote); },
      QStringLiteral("function DMAXRemote(iIndex: integer): IDMAXRemote;"));
}

Ref<IDMAXRemote> TDMAXScriptPlugin::DMAXRemote(std::int32_t iIndex) {
  return FindRemoteForScript<IDMAXRemote>(Instance(), iIndex);
}
