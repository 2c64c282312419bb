/*
 * Registers the plugin's class and, when a script is created, hands it the two generated script
 * units for the audio engine, one with types and one with interfaces.
 */
#include "modules/Audio/TBassAudioScriptPlugin.h"

#include "Classes/Scripting/IScript.h"
#include "scriptapi/BassInterfaces.gen.h"
#include "scriptapi/BassTypes.gen.h"

const TInstanceObjectClass& TBassAudioScriptPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBassAudioScriptPlugin, TBaseScriptPlugin>(
      QStringLiteral("TBassAudioScriptPlugin"), {});
  return info;
}

void TBassAudioScriptPlugin::OnCreate(const Ref<IScript>& iScript) {
  iScript->AddPSPlugin(ScriptUnitBassTypes());
  iScript->AddPSPlugin(ScriptUnitBassInterfaces());
}
