/*
 * Makes the encoder usable from scripts. OnCreate adds the units with the types and interfaces,
 * OnCompile registers the script function, and a script's call of it ends in Encoder(), which asks
 * the module anew each time.
 */
#include "modules/Encoder/TEncoderScriptPlugin.h"

#include "modules/Encoder/IBassStreamingEncoder.h"
#include "modules/Encoder/IEncoderModule.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Scripting/IScript.h"
#include "platform/script/ScriptMarshal.h"
#include "scriptapi/EncoderInterfaces.gen.h"
#include "scriptapi/EncoderTypes.gen.h"

const TInstanceObjectClass& TEncoderScriptPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TEncoderScriptPlugin, TBaseScriptPlugin>(
      QStringLiteral("TEncoderScriptPlugin"), {});
  return info;
}

void TEncoderScriptPlugin::OnCreate(const Ref<IScript>& iScript) {
  iScript->AddPSPlugin(ScriptUnitEncoderTypes());
  iScript->AddPSPlugin(ScriptUnitEncoderInterfaces());
}

void TEncoderScriptPlugin::OnCompile(const Ref<IScript>& iScript) {
  // The plug-in registers itself as the object of the call and gets itself back through
  // iCall.Self(). The declaration text must agree with the C++ method's signature, since scripts
  // are compiled against the text.
  iScript->AddMethod(
      Ref<IInterface>(this),
      [](TScriptNativeCall& iCall) { ScriptCallMethod(iCall.Self(), iCall, &TEncoderScriptPlugin::Encoder); },
      QStringLiteral("function Encoder: IBassStreamingEncoder;"));
}

Ref<IBassStreamingEncoder> TEncoderScriptPlugin::Encoder() {
  return GetModule<IEncoderModule>(Instance(), true)->GetEncoder();
}
