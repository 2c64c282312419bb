#include "modules/Scripting/TCoreScriptPlugin.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Scripting/IScript.h"
#include "scriptapi/CartwallInterfaces.gen.h"
#include "scriptapi/ObjectModelInterfaces.gen.h"
#include "scriptapi/PlaylistItemInterfaces.gen.h"
#include "scriptapi/TrevalonTypes.gen.h"

const TInstanceObjectClass& TCoreScriptPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TCoreScriptPlugin, TBaseScriptPlugin>(
      QStringLiteral("TCoreScriptPlugin"), {});
  return info;
}

void TCoreScriptPlugin::OnCreate(const Ref<IScript>& iScript) {
  // Each unit names only what the units before it declare.
  iScript->AddPSPlugin(ScriptUnitTrevalonTypes());
  iScript->AddPSPlugin(ScriptUnitObjectModelInterfaces());
  iScript->AddPSPlugin(ScriptUnitPlaylistItemInterfaces());
  iScript->AddPSPlugin(ScriptUnitCartwallInterfaces());
}

void TCoreScriptPlugin::OnCompile(const Ref<IScript>& iScript) {
  iScript->AddMethod(
      Ref<IInterface>(this),
      [](TScriptNativeCall& iCall) {
        auto* self = dynamic_cast<TCoreScriptPlugin*>(iCall.Self());
        const Ref<ILogger> logger = self && self->Instance() ? self->Instance()->GetLogger() : nullptr;
        if (logger) logger->SystemLog(lcInfo, iCall.Arg(0).AsString(), false);
      },
      QStringLiteral("procedure SystemLog(iMessage: string);"));
}
