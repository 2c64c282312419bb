/*
 * Turns a raw MIDI byte stream into events, keeping its state between calls of Feed so that a
 * message may be split over several buffers. Feed sorts the bytes: real-time bytes go straight
 * out, while StatusByte and DataByte collect short messages and SysEx.
 */
#include "modules/MIDI/MidiStreamParser.h"

int MidiDataBytesOf(std::uint8_t iStatus) {
  switch (iStatus & 0xF0) {
    case 0xC0:
    case 0xD0:
      return 1;
    case 0xF0:
      break;
    default:
      return 2;
  }
  switch (iStatus) {
    case 0xF1:
    case 0xF3:
      return 1;
    case 0xF2:
      return 2;
    default:
      return 0;
  }
}

void TMidiStreamParser::Feed(const QByteArray& iBytes) {
  for (const char c : iBytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    // Real-time bytes may arrive in the middle of another message, so they leave the collected
    // state untouched.
    if (byte >= 0xF8)
      fOnEvent(TMidiEvent{byte, 0, 0, {}});
    else if (byte & 0x80)
      StatusByte(byte);
    else
      DataByte(byte);
  }
}

void TMidiStreamParser::StatusByte(std::uint8_t iByte) {
  if (fInSysEx) {
    if (iByte == 0xF7) fSysEx.append(char(iByte));
    // A status byte other than F7 also ends a SysEx and is then handled as the start of its own
    // message.
    EndSysEx();
    if (iByte == 0xF7) return;
  }
  fStatus = 0;
  fReceived = 0;
  if (iByte == 0xF0) {
    fInSysEx = true;
    fSysExTooLong = false;
    fSysEx = QByteArray(1, char(iByte));
    return;
  }
  if (iByte == 0xF7) return;
  const int expected = MidiDataBytesOf(iByte);
  if (expected == 0) {
    fOnEvent(TMidiEvent{iByte, 0, 0, {}});
    return;
  }
  fStatus = iByte;
  fExpected = expected;
}

void TMidiStreamParser::DataByte(std::uint8_t iByte) {
  if (fInSysEx) {
    if (fSysExTooLong) return;
    // The limit counts the leading F0. One data byte beyond it drops the whole message, and the
    // rest is skipped up to the next status.
    if (fSysEx.size() >= kMaxSysExBytes) {
      fSysExTooLong = true;
      fSysEx.clear();
      return;
    }
    fSysEx.append(char(iByte));
    return;
  }
  if (!fStatus) return;
  fData[fReceived++] = iByte;
  if (fReceived < fExpected) return;
  fOnEvent(TMidiEvent{fStatus, fData[0], fExpected > 1 ? fData[1] : std::uint8_t(0), {}});
  // fStatus stays for running status: 90 3C 40 3E 40 yields two events, both with status 90.
  fReceived = 0;
  // Only channel messages run on; a system common message needs its status again.
  if (fStatus >= 0xF0) fStatus = 0;
}

void TMidiStreamParser::EndSysEx() {
  fInSysEx = false;
  if (!fSysExTooLong) fOnEvent(TMidiEvent{0xF0, 0, 0, fSysEx});
  fSysEx.clear();
}
