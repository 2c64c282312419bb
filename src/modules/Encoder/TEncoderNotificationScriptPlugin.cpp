/*
 * Passes the encoder's input-switch message on to a background script. AfterCompile looks up the
 * script's procedure once, SubscribeToMessages names the one message type wanted, and
 * DoProcessMessage turns such a message into a call of that procedure.
 */
#include "modules/Encoder/TEncoderNotificationScriptPlugin.h"

#include "modules/Encoder/IBassStreamingEncoder.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Scripting/IScript.h"

const TInstanceObjectClass& TEncoderNotificationScriptPlugin::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TEncoderNotificationScriptPlugin, TBaseNotificationScriptPlugin>(
          QStringLiteral("TEncoderNotificationScriptPlugin"), {});
  return info;
}

void TEncoderNotificationScriptPlugin::AfterCompile(const Ref<IScript>& iScript) {
  fOnEncoderInputToggle = iScript->GetProcMethod(QStringLiteral("ONENCODERINPUTTOGGLE"));
}

void TEncoderNotificationScriptPlugin::SubscribeToMessages(const Ref<IStrings>& iMessages) {
  iMessages->Add(kEncoderInputToggle);
}

void TEncoderNotificationScriptPlugin::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseNotificationScriptPlugin::DoProcessMessage(iMessage);
  // The type is tested again because the base class sees the message first and may handle other
  // types; an empty method means the script has no such procedure.
  if (iMessage->GetMessageType() != kEncoderInputToggle || !fOnEncoderInputToggle) return;
  // Data item 0 is the input as a number and item 1 its new state, in the order of the script
  // procedure's parameters.
  fOnEncoderInputToggle.Call({TScriptValue::Int(iMessage->GetData(0).toLongLong()),
                              TScriptValue::Bool(iMessage->GetData(1).toBool())});
}
