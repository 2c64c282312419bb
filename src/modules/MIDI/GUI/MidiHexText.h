#pragma once

#include <QString>

// A byte as the MIDI dialogs show it: two upper-case hexadecimal digits ("9C").
QString MidiHexByte(int iValue);
