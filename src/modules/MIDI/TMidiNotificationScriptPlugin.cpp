/*
 * Passes MIDI messages from the message system to the handlers of a background script. After
 * compilation the two handlers are looked up by name; the plug-in subscribes to both message
 * types, and each arriving message is dispatched by its type to the handler found for it.
 */
#include "modules/MIDI/TMidiNotificationScriptPlugin.h"

#include "modules/MIDI/MidiMessages.h"

#include "Classes/Formats/IStrings.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Scripting/IScript.h"

const TInstanceObjectClass& TMidiNotificationScriptPlugin::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TMidiNotificationScriptPlugin, TBaseNotificationScriptPlugin>(
          QStringLiteral("TMidiNotificationScriptPlugin"), {});
  return info;
}

void TMidiNotificationScriptPlugin::AfterCompile(const Ref<IScript>& iScript) {
  // Looked up in capitals, although scripts may write the names in mixed case. A handler that was
  // not found tests false in DoProcessMessage, and its messages are then skipped.
  fOnMidiMessage = iScript->GetProcMethod(QStringLiteral("ONMIDIMESSAGE"));
  fOnMidiSysex = iScript->GetProcMethod(QStringLiteral("ONMIDISYSEX"));
}

void TMidiNotificationScriptPlugin::SubscribeToMessages(const Ref<IStrings>& iMessages) {
  iMessages->Add(kMidiMessage);
  iMessages->Add(kMidiSysEx);
}

void TMidiNotificationScriptPlugin::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseNotificationScriptPlugin::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  // The data items are read in the order in which the module sends them: device, status, Data1,
  // Data2 here, and device, then the complete bytes for a SysEx.
  if (type == kMidiMessage && fOnMidiMessage)
    fOnMidiMessage.Call(
        {TScriptValue::Int(iMessage->GetData(0).toInt()), TScriptValue::Int(iMessage->GetData(1).toInt()),
         TScriptValue::Int(iMessage->GetData(2).toInt()), TScriptValue::Int(iMessage->GetData(3).toInt())});
  else if (type == kMidiSysEx && fOnMidiSysex)
    fOnMidiSysex.Call({TScriptValue::Int(iMessage->GetData(0).toInt()),
                       TScriptValue::Bytes(iMessage->GetData(1).toByteArray())});
}
