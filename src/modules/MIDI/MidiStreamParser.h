#pragma once

#include <QByteArray>

#include <cstdint>
#include <functional>

// One message received from a MIDI input: a short message (status and up to two data bytes, the
// missing ones 0) or a system-exclusive message (status 0xF0, SysEx holding every byte from F0 on).
struct TMidiEvent {
  std::uint8_t Status = 0;
  std::uint8_t Data1 = 0;
  std::uint8_t Data2 = 0;
  QByteArray SysEx;

  bool operator==(const TMidiEvent&) const = default;
};

// The data bytes that follow a status byte (0 for real-time and the system messages without data).
int MidiDataBytesOf(std::uint8_t iStatus);

// Cuts the byte stream of a MIDI input into messages, in any chunking: running status (data bytes
// after a complete channel message reuse its status), real-time bytes (F8 to FF) delivered at once
// wherever they fall, even between the data bytes of another message, and system-exclusive
// messages from F0 to F7. A status byte other than real-time ends an unfinished SysEx, which is
// delivered as far as it came; one longer than kMaxSysExBytes is dropped, up to the next status
// byte. Data bytes without a status are dropped.
class TMidiStreamParser {
public:
  static constexpr int kMaxSysExBytes = 65536;
  using TOnEvent = std::function<void(const TMidiEvent&)>;

  explicit TMidiStreamParser(TOnEvent iOnEvent) : fOnEvent(std::move(iOnEvent)) {}

  void Feed(const QByteArray& iBytes);

private:
  void StatusByte(std::uint8_t iByte);
  void DataByte(std::uint8_t iByte);
  void EndSysEx();

  TOnEvent fOnEvent;
  // The status that data bytes belong to (0: none), how many data bytes it takes and has.
  std::uint8_t fStatus = 0;
  int fExpected = 0;
  int fReceived = 0;
  std::uint8_t fData[2] = {0, 0};
  bool fInSysEx = false;
  bool fSysExTooLong = false;
  QByteArray fSysEx;
};
