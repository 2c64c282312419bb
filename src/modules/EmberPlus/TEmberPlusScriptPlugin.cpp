/*
 * Gives every script the Ember+ units and a function that finds a consumer remote by index. The
 * units are added when the script is created, and the function is registered when it is compiled;
 * a call from the script then comes back to this object through the marshalling helper.
 */
#include "modules/EmberPlus/TEmberPlusScriptPlugin.h"

#include "modules/EmberPlus/IEmberPlusConsumerRemote.h"

#include "Classes/Remotes/FindRemote.h"
#include "Classes/Scripting/IScript.h"
#include "platform/script/ScriptMarshal.h"
#include "scriptapi/EmberPlusInterfaces.gen.h"
#include "scriptapi/EmberPlusTypes.gen.h"

const TInstanceObjectClass& TEmberPlusScriptPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TEmberPlusScriptPlugin, TBaseScriptPlugin>(
      QStringLiteral("TEmberPlusScriptPlugin"), {});
  return info;
}

void TEmberPlusScriptPlugin::OnCreate(const Ref<IScript>& iScript) {
  iScript->AddPSPlugin(ScriptUnitEmberPlusTypes());
  iScript->AddPSPlugin(ScriptUnitEmberPlusInterfaces());
}

void TEmberPlusScriptPlugin::OnCompile(const Ref<IScript>& iScript) {
  // The plugin registers itself as the call's object; the lambda captures nothing and gets it back
  // from Self(). The declared text has to agree with the C++ method's parameters and result.
  iScript->AddMethod(Ref<IInterface>(this),
                     [](TScriptNativeCall& iCall) {
                       ScriptCallMethod(iCall.Self(), iCall, &TEmberPlusScriptPlugin::EmberPlusConsumerRemote);
                     },
                     QStringLiteral("function EmberPlusConsumerRemote(iIndex: integer): IEmberPlusConsumerRemote;"));
}

Ref<IEmberPlusConsumerRemote> TEmberPlusScriptPlugin::EmberPlusConsumerRemote(std::int32_t iIndex) {
  return FindRemoteForScript<IEmberPlusConsumerRemote>(Instance(), iIndex);
}
