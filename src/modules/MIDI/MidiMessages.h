#pragma once

#include <QString>

// The messages of the MIDI module's observers.
inline const QString kMidiMessage = QStringLiteral("MIDI_MESSAGE");
inline const QString kMidiSysEx = QStringLiteral("MIDI_SYSEX");
