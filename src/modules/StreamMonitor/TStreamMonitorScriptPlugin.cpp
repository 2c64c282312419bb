/*
 * Offers a script the function StreamMonitor along with the types and interfaces it needs.
 * OnCreate adds the two declaration units to the script, OnCompile registers the function, and a
 * call to it ends in the method of the same name, which looks the module up in the plugin's
 * instance.
 */
#include "modules/StreamMonitor/TStreamMonitorScriptPlugin.h"

#include "modules/StreamMonitor/IStreamMonitorModule.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Scripting/IScript.h"
#include "platform/script/ScriptMarshal.h"
#include "scriptapi/StreamMonitorInterfaces.gen.h"
#include "scriptapi/StreamMonitorTypes.gen.h"

const TInstanceObjectClass& TStreamMonitorScriptPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TStreamMonitorScriptPlugin, TBaseScriptPlugin>(
      QStringLiteral("TStreamMonitorScriptPlugin"), {});
  return info;
}

void TStreamMonitorScriptPlugin::OnCreate(const Ref<IScript>& iScript) {
  // The types first: the interfaces name them.
  iScript->AddPSPlugin(ScriptUnitStreamMonitorTypes());
  iScript->AddPSPlugin(ScriptUnitStreamMonitorInterfaces());
}

void TStreamMonitorScriptPlugin::OnCompile(const Ref<IScript>& iScript) {
  iScript->AddMethod(
      Ref<IInterface>(this),
      [](TScriptNativeCall& iCall) {
        // The lambda captures nothing, so it reaches the plugin through iCall.Self().
        ScriptCallMethod(iCall.Self(), iCall, &TStreamMonitorScriptPlugin::StreamMonitor);
      },
      QStringLiteral("function StreamMonitor: IStreamMonitorModule;"));
}

Ref<IStreamMonitorModule> TStreamMonitorScriptPlugin::StreamMonitor() {
  return GetModule<IStreamMonitorModule>(Instance(), true);
}
