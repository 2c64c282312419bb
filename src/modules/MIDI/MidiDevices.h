#pragma once

#include <QString>

#include <vector>

class IConfiguration;

// A MIDI device as the system numbers it: a name to show and the device node to open.
struct TMidiDevice {
  QString Name;
  QString Path;
};

enum class TMidiDirection { Input, Output };

// The MIDI devices of one direction in device-number order: the ALSA raw MIDI nodes
// (/dev/snd/midiC<card>D<device>, named by the sound library), then the devices the configuration
// names in the category "midi", sections "Input0", "Input1"... (or "Output0"...) up to the first
// without a "Device" path, each with "Name" (the path when empty) and "Device".
std::vector<TMidiDevice> ListMidiDevices(IConfiguration& iConfig, TMidiDirection iDirection);
