/*
 * Keeps only the low eight bits of the number, so 0x19C gives "9C" and 5 gives "05".
 */
#include "modules/MIDI/GUI/MidiHexText.h"

QString MidiHexByte(int iValue) {
  return QStringLiteral("%1").arg(iValue & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}
