/*
 * Checks how a raw MIDI byte stream is cut into events, by feeding chunks to a parser and
 * comparing what its callback collected with the expected list. The callback runs during Feed, so
 * the events are complete when the last Feed returns.
 */
#include "modules/MIDI/MidiStreamParser.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Data bytes a message does not have stay 0, so Short(0xF6) is a status alone and Short(0xC1,
// 0x05) has one data byte.
TMidiEvent Short(std::uint8_t iStatus, std::uint8_t iData1 = 0, std::uint8_t iData2 = 0) {
  return {iStatus, iData1, iData2, {}};
}

// The bytes include the leading F0, and the closing F7 if one arrived; the data fields stay 0.
TMidiEvent SysEx(const QByteArray& iBytes) {
  return {0xF0, 0, 0, iBytes};
}

}  // namespace

// Byte streams, fed in the chunks given, and the messages they make in order.
TEST(MidiStreamParser, CutsTheStreamIntoMessages) {
  struct TCase {
    const char* Name;
    std::vector<QByteArray> Chunks;
    std::vector<TMidiEvent> Events;
  };
  // Lengths are given explicitly because a chunk may contain a zero byte, where a plain C string
  // would end. In the running status case 90 3C 64 3C 00 3E 50 gives three notes, the second with
  // data 3C 00.
  const std::vector<TCase> cases = {
      {"note on", {QByteArray("\x90\x3C\x64", 3)}, {Short(0x90, 0x3C, 0x64)}},
      {"running status",
       {QByteArray("\x90\x3C\x64\x3C\x00\x3E\x50", 7)},
       {Short(0x90, 0x3C, 0x64), Short(0x90, 0x3C, 0), Short(0x90, 0x3E, 0x50)}},
      {"real-time between data bytes",
       {QByteArray("\x90\x3C\xFE\x50\xF8", 5)},
       {Short(0xFE), Short(0x90, 0x3C, 0x50), Short(0xF8)}},
      {"a message split over reads",
       {QByteArray("\xB0", 1), QByteArray("\x07", 1), QByteArray("\x7F\x08", 2), QByteArray("\x01", 1)},
       {Short(0xB0, 0x07, 0x7F), Short(0xB0, 0x08, 0x01)}},
      {"one data byte",
       {QByteArray("\xC1\x05\x06\xD2\x40", 5)},
       {Short(0xC1, 0x05), Short(0xC1, 0x06), Short(0xD2, 0x40)}},
      {"SysEx whole, real-time inside left out",
       {QByteArray("\xF0\x7D\x01", 3), QByteArray("\xF8\x02\xF7", 3)},
       {Short(0xF8), SysEx(QByteArray("\xF0\x7D\x01\x02\xF7", 5))}},
      {"SysEx cut by a status byte",
       {QByteArray("\xF0\x7D\x01\x90\x3C\x64", 6)},
       {SysEx(QByteArray("\xF0\x7D\x01", 3)), Short(0x90, 0x3C, 0x64)}},
      {"system common ends running status",
       {QByteArray("\x90\x3C\x64\xF3\x02\x3C\x64\xF6", 8)},
       {Short(0x90, 0x3C, 0x64), Short(0xF3, 0x02), Short(0xF6)}},
      {"data without status and a stray F7",
       {QByteArray("\x3C\x64\xF7\x80\x3C\x00", 6)},
       {Short(0x80, 0x3C, 0)}},
  };
  for (const TCase& testCase : cases) {
    std::vector<TMidiEvent> events;
    // A new parser for each case keeps a running status or half a message from leaking into the
    // next one.
    TMidiStreamParser parser([&](const TMidiEvent& iEvent) { events.push_back(iEvent); });
    for (const QByteArray& chunk : testCase.Chunks) parser.Feed(chunk);
    EXPECT_EQ(events, testCase.Events) << testCase.Name;
  }
}

// A controller that never ends its SysEx cannot make the reader hold unbounded memory: the message
// is dropped and the stream goes on at the next status byte.
TEST(MidiStreamParser, DropsAnOverlongSysEx) {
  std::vector<TMidiEvent> events;
  TMidiStreamParser parser([&](const TMidiEvent& iEvent) { events.push_back(iEvent); });
  // 0x11 is below 0x80 and so counts as SysEx data; ten bytes more than the limit make the message
  // too long before its F7 arrives. That late F7 must produce no event either.
  parser.Feed(QByteArray(1, '\xF0') + QByteArray(TMidiStreamParser::kMaxSysExBytes + 10, '\x11'));
  parser.Feed(QByteArray("\xF7\x90\x3C\x64", 4));
  EXPECT_EQ(events, (std::vector<TMidiEvent>{Short(0x90, 0x3C, 0x64)}));
}
