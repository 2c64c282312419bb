/*
 * Hands voice-tracking messages on to a background script. Compilation fills three procedure
 * handles, the subscription names the message types wanted, and an arriving message leads to a
 * call only if both its type and the matching handle fit.
 */
#include "modules/VoiceTracking/TVTNotificationScriptPlugin.h"

#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IVTModule.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Scripting/IScript.h"

const TInstanceObjectClass& TVTNotificationScriptPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TVTNotificationScriptPlugin, TBaseNotificationScriptPlugin>(
      QStringLiteral("TVTNotificationScriptPlugin"), {});
  return info;
}

void TVTNotificationScriptPlugin::AfterCompile(const Ref<IScript>& iScript) {
  fOnVTOn = iScript->GetProcMethod(QStringLiteral("ONVTON"));
  fOnVTOff = iScript->GetProcMethod(QStringLiteral("ONVTOFF"));
  fOnVTVolume = iScript->GetProcMethod(QStringLiteral("ONVTVOLUME"));
}

void TVTNotificationScriptPlugin::SubscribeToMessages(const Ref<IStrings>& iMessages) {
  iMessages->Add(kVTStart);
  iMessages->Add(kVTStop);
  iMessages->Add(kVTVolume);
}

void TVTNotificationScriptPlugin::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseNotificationScriptPlugin::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  // When the script lacks the procedure for a type, the remaining branches compare against other
  // types and the message ends here without a call.
  if (type == kVTStart && fOnVTOn) {
    fOnVTOn.Call({});
  } else if (type == kVTStop && fOnVTOff) {
    fOnVTOff.Call({});
  } else if (type == kVTVolume && fOnVTVolume) {
    // Data items 0, 1 and 2 follow the parameter order of the procedure; the level is narrowed to
    // float because the script side declares it as single.
    fOnVTVolume.Call({TScriptValue::String(iMessage->GetData(0).toString()),
                      TScriptValue::Float(float(iMessage->GetData(1).toDouble())),
                      TScriptValue::String(iMessage->GetData(2).toString())});
  }
}
