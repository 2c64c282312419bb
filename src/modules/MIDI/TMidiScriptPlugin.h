#pragma once

#include "Classes/Scripting/TBaseScriptPlugin.h"

#include "platform/script/TScriptValue.h"

#include <QByteArray>

#include <cstdint>

// The MIDI output functions of every script: MidiOutOpen, MidiOutClose, MidiOut, MidiOutSysEx,
// MidiOutListDevices and midiOutGetNumDevs, over the process-wide output table. Output device
// numbers are those of the MIDI module's output list.
class TMidiScriptPlugin : public TBaseScriptPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseScriptPlugin::TBaseScriptPlugin;

  void OnCreate(const Ref<IScript>&) override {}
  void OnCompile(const Ref<IScript>& iScript) override;
  void Finalize() override {}

  void MidiOutOpen(std::int32_t iDevice);
  static void MidiOutClose(std::int32_t iDevice);
  static void MidiOut(std::int32_t iDevice, std::uint8_t iStatus, std::uint8_t iData1, std::uint8_t iData2);
  // The characters of a script string are the bytes themselves (0 to 255), whatever the locale.
  static void MidiOutSysEx(std::int32_t iDevice, const TScriptValue& iData);
  // "Device %d: %s" per output, or "No MIDI output devices found.", as information.
  void MidiOutListDevices();
  std::uint32_t midiOutGetNumDevs();
};
