/*
 * Gives scripts access to the Axia remotes: OnCreate adds the declaration units, and OnCompile
 * adds the function that returns a remote by its index.
 */
#include "modules/Axia/TAxiaScriptPlugin.h"

#include "modules/Axia/IAxiaRemote.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Remotes/FindRemote.h"
#include "Classes/Scripting/IScript.h"
#include "scriptapi/AxiaInterfaces.gen.h"
#include "scriptapi/AxiaTypes.gen.h"

const TInstanceObjectClass& TAxiaScriptPlugin::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TAxiaScriptPlugin, TBaseScriptPlugin>(QStringLiteral("TAxiaScriptPlugin"), {});
  return info;
}

void TAxiaScriptPlugin::OnCreate(const Ref<IScript>& iScript) {
  iScript->AddPSPlugin(ScriptUnitAxiaInterfaces());
  iScript->AddPSPlugin(ScriptUnitAxiaTypes());
}

void TAxiaScriptPlugin::OnCompile(const Ref<IScript>& iScript) {
  // The declaration text and the C++ method are tied together only here, so a change to the
  // parameters or result of one must be made in the other.
  iScript->AddMethod(
      Ref<IInterface>(this),
      [](TScriptNativeCall& iCall) { ScriptCallMethod(iCall.Self(), iCall, &TAxiaScriptPlugin::AxiaRemote); },
      QStringLiteral("function AxiaRemote(iIndex: integer): IAxiaRemote;"));
}

Ref<IAxiaRemote> TAxiaScriptPlugin::AxiaRemote(std::int32_t iIndex) {
  return FindRemoteForScript<IAxiaRemote>(Instance(), iIndex);
}
