/*
 * Adds the LWCP declarations to a script: two units when the script is created and the function
 * VXLWCPRemote when it is compiled. A script's call enters a lambda that takes the plugin from the
 * call's Self and forwards to the method of the same name, which looks up the remote by index.
 */
#include "modules/LWCP/TLWCPScriptPlugin.h"

#include "modules/LWCP/IVXLWCPRemote.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Remotes/FindRemote.h"
#include "Classes/Scripting/IScript.h"
#include "platform/script/ScriptMarshal.h"
#include "scriptapi/LWCPInterfaces.gen.h"
#include "scriptapi/LWCPTypes.gen.h"

const TInstanceObjectClass& TLWCPScriptPlugin::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TLWCPScriptPlugin, TBaseScriptPlugin>(QStringLiteral("TLWCPScriptPlugin"), {});
  return info;
}

void TLWCPScriptPlugin::OnCreate(const Ref<IScript>& iScript) {
  iScript->AddPSPlugin(ScriptUnitLWCPTypes());
  iScript->AddPSPlugin(ScriptUnitLWCPInterfaces());
}

void TLWCPScriptPlugin::OnCompile(const Ref<IScript>& iScript) {
  iScript->AddMethod(
      Ref<IInterface>(this),
      [](TScriptNativeCall& iCall) { ScriptCallMethod(iCall.Self(), iCall, &TLWCPScriptPlugin::VXLWCPRemote); },
      QStringLiteral("function VXLWCPRemote(iIndex: integer): IVXLWCPRemote;"));
}

Ref<IVXLWCPRemote> TLWCPScriptPlugin::VXLWCPRemote(std::int32_t iIndex) {
  try {
    return FindRemote<IVXLWCPRemote>(Instance(), iIndex);
  } catch (const Exception&) {
    // Replaces whatever Exception the lookup raised by one text with the index, so index 3 reads
    // "No such remote (3)."
    throw Exception(FormatText(Translate("No such remote (%d)."), {iIndex}));
  }
}
