/*
 * Gives scripts the SAS types and interfaces and the function SASRemote. OnCreate adds the
 * declaration units, OnCompile registers the function with this plugin as its target, and a
 * script's call then runs the C++ method of the same name.
 */
#include "modules/SAS/TSASScriptPlugin.h"

#include "modules/SAS/ISASRemote.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Lists/IBaseList.h"
#include "Classes/Scripting/IScript.h"
#include "scriptapi/SASInterface.gen.h"
#include "scriptapi/SASTypes.gen.h"

const TInstanceObjectClass& TSASScriptPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TSASScriptPlugin, TBaseScriptPlugin>(
      QStringLiteral("TSASScriptPlugin"), {});
  return info;
}

void TSASScriptPlugin::OnCreate(const Ref<IScript>& iScript) {
  // The types first: the interfaces name them.
  iScript->AddPSPlugin(ScriptUnitSASTypes());
  iScript->AddPSPlugin(ScriptUnitSASInterface());
}

void TSASScriptPlugin::OnCompile(const Ref<IScript>& iScript) {
  // The declaration text and the C++ signature describe the same call and must be changed
  // together. The plugin passed first is what the lambda gets back as Self().
  iScript->AddMethod(
      Ref<IInterface>(this),
      [](TScriptNativeCall& iCall) { ScriptCallMethod(iCall.Self(), iCall, &TSASScriptPlugin::SASRemote); },
      QStringLiteral("function SASRemote(iIndex: integer): ISASRemote;"));
}

Ref<ISASRemote> TSASScriptPlugin::SASRemote(std::int32_t iIndex) {
  if (const Ref<IRemoteController> remotes = Instance()->GetRemoteController()) {
    // The enumerator holds the list's read lock while it walks.
    int found = 0;
    // Only SAS remotes advance the count. With the list other, SAS A, other, SAS B and index 1, A
    // compares 0 and raises the count to 1, then B matches. A negative index matches nothing and
    // ends in the exception, as does an instance without a remote controller.
    for (const Ref<IBaseListEnumerator> items = remotes->GetEnumerator(); items->MoveNext();)
      if (const Ref<ISASRemote> remote = Supports<ISASRemote>(items->GetCurrent()))
        if (found++ == iIndex) return remote;
  }
  throw Exception(FormatText(Translate("No such remote (%d)."), {iIndex}));
}
