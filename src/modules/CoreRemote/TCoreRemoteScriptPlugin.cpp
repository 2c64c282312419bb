/*
 * Gives scripts the board remotes and I/O ports. OnCreate adds the unit with the interface
 * declarations, and OnCompile registers the functions whose signatures name such interfaces. The
 * remote lookups run on the plugin object because they need its instance, while IOPort needs none.
 */
#include "modules/CoreRemote/TCoreRemoteScriptPlugin.h"

#include "modules/CoreRemote/IIOWarriorRemote.h"
#include "modules/CoreRemote/IK8055Remote.h"
#include "modules/CoreRemote/TIOPort.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Remotes/FindRemote.h"
#include "Classes/Scripting/IScript.h"
#include "scriptapi/CoreRemoteInterfaces.gen.h"

namespace {

// The method is a template argument, so the lambda captures nothing and finds its object through
// iCall.Self().
template <auto Method>
TScriptNativeFn CoreRemoteScriptMethod() {
  return [](TScriptNativeCall& iCall) { ScriptCallMethod(iCall.Self(), iCall, Method); };
}

}  // namespace

const TInstanceObjectClass& TCoreRemoteScriptPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TCoreRemoteScriptPlugin, TBaseScriptPlugin>(
      QStringLiteral("TCoreRemoteScriptPlugin"), {});
  return info;
}

void TCoreRemoteScriptPlugin::OnCreate(const Ref<IScript>& iScript) {
  iScript->AddPSPlugin(ScriptUnitCoreRemoteInterfaces());
}

void TCoreRemoteScriptPlugin::OnCompile(const Ref<IScript>& iScript) {
  const Ref<IInterface> self(this);
  // The declaration must agree with the C++ signature: integer stands for std::int32_t here, word
  // for std::uint16_t below.
  iScript->AddMethod(self, CoreRemoteScriptMethod<&TCoreRemoteScriptPlugin::K8055Remote>(),
                     QStringLiteral("function K8055Remote(iIndex: integer): IK8055Remote;"));
  iScript->AddMethod(self, CoreRemoteScriptMethod<&TCoreRemoteScriptPlugin::IOWarriorRemote>(),
                     QStringLiteral("function IOWarriorRemote(iIndex: integer): IIOWarriorRemote;"));
  iScript->AddFunction(ScriptFunction(&TCoreRemoteScriptPlugin::IOPort),
                       QStringLiteral("function IOPort(iPort: word): IIOPort;"));
}

Ref<IK8055Remote> TCoreRemoteScriptPlugin::K8055Remote(std::int32_t iIndex) {
  return FindRemoteForScript<IK8055Remote>(Instance(), iIndex);
}

Ref<IIOWarriorRemote> TCoreRemoteScriptPlugin::IOWarriorRemote(std::int32_t iIndex) {
  return FindRemoteForScript<IIOWarriorRemote>(Instance(), iIndex);
}

// Opens nothing yet: a missing or forbidden port device shows at the first read or write.
Ref<IIOPort> TCoreRemoteScriptPlugin::IOPort(std::uint16_t iPort) {
  return MakeRef<TIOPort>(iPort);
}
