/*
 * Gives scripts access to the window-message remotes. The interface unit is added when the script
 * is created and the two global routines when it compiles; calls to these come back to this
 * object, which finds the remote by index and passes the work to it.
 */
#include "modules/WMClient/TWMClientScriptPlugin.h"

#include "modules/WMClient/IWMClientRemote.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Remotes/FindRemote.h"
#include "Classes/Scripting/IScript.h"
#include "scriptapi/WMClientInterface.gen.h"

const TInstanceObjectClass& TWMClientScriptPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TWMClientScriptPlugin, TBaseScriptPlugin>(
      QStringLiteral("TWMClientScriptPlugin"), {});
  return info;
}

void TWMClientScriptPlugin::OnCreate(const Ref<IScript>& iScript) {
  iScript->AddPSPlugin(ScriptUnitWMClientInterface());
}

void TWMClientScriptPlugin::OnCompile(const Ref<IScript>& iScript) {
  iScript->AddMethod(
      Ref<IInterface>(this),
      [](TScriptNativeCall& iCall) {
        // The lambda captures nothing; the object comes from the call itself, as the Self
        // registered with the method.
        ScriptCallMethod(iCall.Self(), iCall, &TWMClientScriptPlugin::WMClientRemote);
      },
      QStringLiteral("function WMClientRemote(iIndex: integer): IWMClientRemote;"));
  iScript->AddMethod(
      Ref<IInterface>(this),
      [](TScriptNativeCall& iCall) {
        ScriptCallMethod(iCall.Self(), iCall, &TWMClientScriptPlugin::SetWMClientOutput);
      },
      QStringLiteral("procedure SetWMClientOutput(iIndex, iNumber, iValue: integer);"));
}

Ref<IWMClientRemote> TWMClientScriptPlugin::WMClientRemote(std::int32_t iIndex) {
  try {
    return FindRemote<IWMClientRemote>(Instance(), iIndex);
  } catch (const Exception&) {
    // Replaces the lookup's own error with one that names the index the script asked for.
    throw Exception(FormatText(Translate("No such remote (%d)."), {iIndex}));
  }
}

void TWMClientScriptPlugin::SetWMClientOutput(std::int32_t iIndex, std::int32_t iNumber,
                                              std::int32_t iValue) {
  // A bad index throws before SetOutput is reached; errors of the remote itself pass through
  // unchanged.
  WMClientRemote(iIndex)->SetOutput(iNumber, iValue);
}
