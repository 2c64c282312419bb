/*
 * Makes the console remotes reachable from scripts. OnCreate adds the units with the script-side
 * types and interfaces, and OnCompile registers the function that looks up a remote by its index.
 */
#include "modules/Airlite/TAirliteScriptPlugin.h"

#include "modules/Airlite/IAirliteRemote.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Remotes/FindRemote.h"
#include "Classes/Scripting/IScript.h"
#include "scriptapi/AirliteInterfaces.gen.h"
#include "scriptapi/AirliteTypes.gen.h"

const TInstanceObjectClass& TAirliteScriptPlugin::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TAirliteScriptPlugin, TBaseScriptPlugin>(QStringLiteral("TAirliteScriptPlugin"), {});
  return info;
}

void TAirliteScriptPlugin::OnCreate(const Ref<IScript>& iScript) {
  iScript->AddPSPlugin(ScriptUnitAirliteTypes());
  iScript->AddPSPlugin(ScriptUnitAirliteInterfaces());
}

void TAirliteScriptPlugin::OnCompile(const Ref<IScript>& iScript) {
  // The lambda captures nothing and finds the plugin through iCall.Self(). The declaration text
  // has to match the C++ method in its parameter and result.
  iScript->AddMethod(
      Ref<IInterface>(this),
      [](TScriptNativeCall& iCall) { ScriptCallMethod(iCall.Self(), iCall, &TAirliteScriptPlugin::AirliteRemote); },
      QStringLiteral("function AirliteRemote(iIndex: integer): IAirliteRemote;"));
}

Ref<IAirliteRemote> TAirliteScriptPlugin::AirliteRemote(std::int32_t iIndex) {
  return FindRemoteForScript<IAirliteRemote>(Instance(), iIndex);
}
