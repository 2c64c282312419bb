/*
 * Gives scripts procedures to open, close and write to MIDI outputs and to list them. OnCompile
 * registers them with the script; the calls that need the configuration go through the plug-in
 * object, the others are static and work directly on the shared output table. A script opens a
 * device by its position in the output list, and sends and closes by the same number. String data
 * is turned into raw bytes before it is sent.
 */
#include "modules/MIDI/TMidiScriptPlugin.h"

#include "modules/MIDI/MidiDevices.h"
#include "modules/MIDI/MidiOutputTable.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Scripting/IScript.h"
#include "platform/script/ScriptMarshal.h"

#include <vector>

namespace {

template <auto Method>
TScriptNativeFn MidiScriptMethod() {
  // The method is a template argument, so the lambda captures nothing; the object to call it on
  // comes from the call itself, as registered with AddMethod.
  return [](TScriptNativeCall& iCall) { ScriptCallMethod(iCall.Self(), iCall, Method); };
}

std::vector<TMidiDevice> OutputDevices(const Ref<IInstanceData>& iInstance) {
  const Ref<IConfiguration> config = iInstance->GetConfig();
  // Without a configuration the list is empty, so scripts see zero devices instead of an error.
  return config ? ListMidiDevices(*config, TMidiDirection::Output) : std::vector<TMidiDevice>{};
}

// The bytes a script means by a string: its characters #0 to #255. Script strings are held as
// UTF-8, so a valid UTF-8 string stands for its characters; other bytes (received data handed on)
// are sent as they are.
QByteArray ScriptBytes(const TScriptValue& iData) {
  QString text;
  if (iData.Kind() == TScriptValue::vkBytes) {
    text = QString::fromUtf8(iData.AsBytes());
    // The round trip tells text from raw data. The bytes C3 A9 decode to U+00E9 and encode back
    // unchanged, so they count as one character and go out as the single byte E9. F0 43 F7 is not
    // valid UTF-8, comes back different and is sent as it stands.
    if (text.toUtf8() != iData.AsBytes()) return iData.AsBytes();
  } else {
    text = iData.Kind() == TScriptValue::vkChar ? QString(QChar(iData.AsChar())) : iData.AsString();
  }
  QByteArray bytes;
  bytes.reserve(text.size());
  for (const QChar c : text) {
    // Larger characters have no single-byte form: U+20AC raises the error. Characters beyond
    // U+FFFF fail too, since both of their surrogates are above 0xFF. Nothing has been sent at
    // this point.
    if (c.unicode() > 0xFF)
      throw Exception(Translate("MIDI data must consist of bytes (characters #0 to #255)"));
    bytes.append(char(c.unicode()));
  }
  return bytes;
}

}  // namespace

const TInstanceObjectClass& TMidiScriptPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TMidiScriptPlugin, TBaseScriptPlugin>(
      QStringLiteral("TMidiScriptPlugin"), {});
  return info;
}

void TMidiScriptPlugin::OnCompile(const Ref<IScript>& iScript) {
  // Bound to the methods that read Instance(). The static procedures are registered without an
  // object.
  const Ref<IInterface> self(this);
  iScript->AddMethod(self, MidiScriptMethod<&TMidiScriptPlugin::MidiOutOpen>(),
                     QStringLiteral("procedure MidiOutOpen(iDevice: integer);"));
  iScript->AddFunction(ScriptFunction(&TMidiScriptPlugin::MidiOutClose),
                       QStringLiteral("procedure MidiOutClose(iDevice: integer);"));
  iScript->AddFunction(ScriptFunction(&TMidiScriptPlugin::MidiOut),
                       QStringLiteral("procedure MidiOut(iDevice: integer; iStatus, iData1, iData2: byte);"));
  iScript->AddFunction(ScriptFunction(&TMidiScriptPlugin::MidiOutSysEx),
                       QStringLiteral("procedure MidiOutSysEx(iDevice: integer; iData: AnsiString);"));
  iScript->AddMethod(self, MidiScriptMethod<&TMidiScriptPlugin::MidiOutListDevices>(),
                     QStringLiteral("procedure MidiOutListDevices;"));
  iScript->AddMethod(self, MidiScriptMethod<&TMidiScriptPlugin::midiOutGetNumDevs>(),
                     QStringLiteral("function midiOutGetNumDevs: cardinal;"));
}

void TMidiScriptPlugin::MidiOutOpen(std::int32_t iDevice) {
  // Listed afresh on each call, so the number refers to the outputs as they are now, not as they
  // were when the script was compiled.
  const std::vector<TMidiDevice> devices = OutputDevices(Instance());
  const bool listed = iDevice >= 0 && std::size_t(iDevice) < devices.size();
  // A number outside the list is not refused here but passed on with a null path, leaving the
  // decision to the table.
  MidiOutputTable::Open(iDevice, listed ? devices[std::size_t(iDevice)].Path : QString());
}

void TMidiScriptPlugin::MidiOutClose(std::int32_t iDevice) {
  MidiOutputTable::Close(iDevice);
}

void TMidiScriptPlugin::MidiOut(std::int32_t iDevice, std::uint8_t iStatus, std::uint8_t iData1,
                                std::uint8_t iData2) {
  MidiOutputTable::Send(iDevice, MidiOutputTable::ShortMessage(iStatus, iData1, iData2));
}

void TMidiScriptPlugin::MidiOutSysEx(std::int32_t iDevice, const TScriptValue& iData) {
  MidiOutputTable::Send(iDevice, ScriptBytes(iData));
}

void TMidiScriptPlugin::MidiOutListDevices() {
  const Ref<ILogger> logger = Instance()->GetLogger();
  if (!logger) return;
  const std::vector<TMidiDevice> devices = OutputDevices(Instance());
  // There is no return after this line because the loop below does nothing for an empty list.
  if (devices.empty()) logger->SystemLog(lcInfo, Translate("No MIDI output devices found."), false);
  for (std::size_t i = 0; i < devices.size(); ++i)
    logger->SystemLog(lcInfo, FormatText(Translate("Device %d: %s"), {int(i), devices[i].Name}), false);
}

std::uint32_t TMidiScriptPlugin::midiOutGetNumDevs() {
  // Valid device numbers run from 0 to this count less one: with 3 outputs they are 0, 1 and 2.
  return std::uint32_t(OutputDevices(Instance()).size());
}
