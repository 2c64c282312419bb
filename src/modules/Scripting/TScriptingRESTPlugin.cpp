/*
 * Offers REST requests to the loaded background scripts one after the other. LoadedScripts takes a
 * snapshot of the scripts, and the two request methods look up the matching procedure in each,
 * call it through CallRESTHandler and read the response back from the argument list. The first
 * script that answers ends the search; an error ends it too, as it leaves the loop.
 */
#include "modules/Scripting/TScriptingRESTPlugin.h"

#include "modules/Scripting/TNotificationScript.h"
#include "modules/Scripting/TTrevalonNotificationScript.h"

#include "modules/REST/ERESTException.h"

#include "Classes/Instance/IScriptingModule.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Scripting/INotificationScriptList.h"
#include "platform/script/EScriptRuntimeError.h"
#include "scriptapi/RESTTypes.gen.h"

namespace {

// Calls the script's procedure. An error the script raised with _RESTError (an ERESTException
// from native code that left the script) reaches the REST server as it was raised, so that its
// status holds; any other error as the script's run-time error.
void CallRESTHandler(const TScriptMethod& iMethod, std::vector<TScriptValue>& ioArgs) {
  try {
    iMethod.Call(ioArgs);
  } catch (const EScriptRuntimeError& error) {
    // Set when the script error stems from a native exception. It is thrown again here only to
    // learn its type.
    if (error.Native()) {
      try {
        std::rethrow_exception(error.Native());
      } catch (const ERESTException&) {
        // Leaves with the REST exception itself, not with the script error around it.
        throw;
      } catch (...) {
      }
    }
    // Once the inner handlers are done, the current exception is the script error again, so this
    // raises that one.
    throw;
  }
}

}  // namespace

const TInstanceObjectClass& TScriptingRESTPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TScriptingRESTPlugin, TInstanceObject>(
      QStringLiteral("TScriptingRESTPlugin"),
      {ClassIDAttribute(QStringLiteral("Scripting")),
       ClassDescriptionAttribute(QStringLiteral("Request handling through background scripts"))});
  return info;
}

TScriptingRESTPlugin::TScriptingRESTPlugin(const Ref<IInstanceData>& iInstance)
    : TInstanceObject(iInstance), fModule(GetModule<IScriptingModule>(iInstance, true)) {}

std::vector<std::shared_ptr<TTrevalonNotificationScript>> TScriptingRESTPlugin::LoadedScripts() {
  std::vector<std::shared_ptr<TTrevalonNotificationScript>> result;
  const Ref<INotificationScriptList> list = fModule->GetNotificationScripts();
  if (!list) return result;
  TReadGuard guard(*list);
  for (int i = 0, count = list->GetCount(); i < count; ++i) {
    // Entries of another class give null here and are passed over, as are those switched off.
    auto* entry = dynamic_cast<TNotificationScript*>(list->GetListItem(i).Get());
    if (!entry || !entry->GetEnabled() || !entry->GetActive()) continue;
    // A script stopped for outrunning its budget is dropped by its own thread soon.
    std::shared_ptr<TTrevalonNotificationScript> script = entry->Script();
    if (script && !script->Engine().StopRequested()) result.push_back(std::move(script));
  }
  return result;
}

void TScriptingRESTPlugin::HandleRequest(const TRESTRequest& iRequest, Ref<IPersistentStorage>& oResponse) {
  for (const std::shared_ptr<TTrevalonNotificationScript>& script : LoadedScripts()) {
    const TScriptMethod handler = script->GetProcMethod(QStringLiteral("ONRESTREQUEST"));
    if (!handler) continue;
    std::vector<TScriptValue> args{ScriptValueOf(iRequest), ScriptValueOf(oResponse)};
    CallRESTHandler(handler, args);
    // The procedure's var parameter comes back in the argument list, so the response has to be
    // fetched from there after the call.
    oResponse = ScriptValueTo<Ref<IPersistentStorage>>(args[1]);
    // A response still null means that the script declined, and the next one is asked. If all
    // decline, the caller gets null back.
    if (oResponse) return;
  }
}

void TScriptingRESTPlugin::HandleRequestRaw(const TRawRESTRequest& iRequest, TRawRESTResponse& oResponse) {
  for (const std::shared_ptr<TTrevalonNotificationScript>& script : LoadedScripts()) {
    const TScriptMethod handler = script->GetProcMethod(QStringLiteral("ONRESTREQUESTRAW"));
    if (!handler) continue;
    std::vector<TScriptValue> args{ScriptValueOf(iRequest), ScriptValueOf(oResponse)};
    CallRESTHandler(handler, args);
    // Taken over even when Handled is false, so whatever a declining script wrote goes on to the
    // next script and, after the last, to the caller.
    oResponse = ScriptValueTo<TRawRESTResponse>(args[1]);
    if (oResponse.Handled) return;
  }
}
