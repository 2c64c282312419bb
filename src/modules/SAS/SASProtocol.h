#pragma once

#include <QByteArray>

#include <cstdint>
#include <initializer_list>

// The SAS console protocol: frames 0x02, length, command (one byte, or two bytes high first for a
// command above 255), data, checksum (the sum of command, data and checksum is 0 modulo 256), each
// received frame answered with one byte outside any frame.

inline constexpr std::uint16_t SAS_GET_DEVSTATUS = 1;
inline constexpr std::uint16_t SAS_DEVSTATUS = 2;
inline constexpr std::uint16_t SAS_GET_FADERSTATUS = 3;
inline constexpr std::uint16_t SAS_FADERSTATUS = 4;
inline constexpr std::uint16_t SAS_GET_SAS_INPUTROUTING = 5;
inline constexpr std::uint16_t SAS_INPUTROUTING = 6;
inline constexpr std::uint16_t SAS_SELECT_SOURCE = 7;
inline constexpr std::uint16_t SAS_SOURCE_SELECTED = 8;
inline constexpr std::uint16_t SAS_DESELECT_SOURCE = 9;
inline constexpr std::uint16_t SAS_SOURCE_DESELECTED = 10;
inline constexpr std::uint16_t SAS_SET_FADER_INPUT_GAIN = 11;
inline constexpr std::uint16_t SAS_BUTTON_PUSHED = 12;
inline constexpr std::uint16_t SAS_BUTTON_RELEASED = 13;
inline constexpr std::uint16_t SAS_SET_FADER_LEVEL = 14;
inline constexpr std::uint16_t SAS_SET_SAS_INPUTROUTING = 15;
inline constexpr std::uint16_t SAS_SET_DISPLAY = 16;
inline constexpr std::uint16_t SAS_SET_FADER_DISPLAY_1 = 17;
inline constexpr std::uint16_t SAS_SET_FADER_DISPLAY_2 = 18;
inline constexpr std::uint16_t SAS_SET_BUTTONTEXT = 19;
inline constexpr std::uint16_t SAS_SET_BUTTONLIGHT = 20;
inline constexpr std::uint16_t SAS_SET_FADER_READY = 21;
inline constexpr std::uint16_t SAS_SET_PRELISTEN1_ON = 22;
inline constexpr std::uint16_t SAS_SET_PRELISTEN1_OFF = 23;
inline constexpr std::uint16_t SAS_CHANNEL_BUTTON_PUSHED = 25;
inline constexpr std::uint16_t SAS_SET_CHANNEL_BUTTONLIGHT = 26;
inline constexpr std::uint16_t SAS_SET_CHANNEL_BUTTONTEXT = 27;
inline constexpr std::uint16_t SAS_STOP_PLAYTIME = 28;
inline constexpr std::uint16_t SAS_START_PLAYTIME = 29;
inline constexpr std::uint16_t SAS_GET_FADER_LEVEL = 30;
inline constexpr std::uint16_t SAS_FADER_LEVEL = 31;
inline constexpr std::uint16_t SAS_RESET_FADER_READY = 32;
inline constexpr std::uint16_t SAS_SET_GPI = 33;
inline constexpr std::uint16_t SAS_GPI_EVENT = 34;
inline constexpr std::uint16_t SAS_SET_PROTOCOL = 35;
inline constexpr std::uint16_t SAS_SOURCE_STATUS = 36;
inline constexpr std::uint16_t SAS_NEXT_SOURCE = 37;
inline constexpr std::uint16_t SAS_SET_NEXT_BUTTONLIGHT = 38;
inline constexpr std::uint16_t SAS_ACCESS_FADER = 39;
inline constexpr std::uint16_t SAS_SET_FADER_AUX_MODE = 40;
inline constexpr std::uint16_t SAS_DESKSTATUS = 41;
inline constexpr std::uint16_t SAS_SET_ZI = 42;
inline constexpr std::uint16_t SAS_GET_FADER_INPUT_GAIN = 43;
inline constexpr std::uint16_t SAS_FADER_INPUT_GAIN = 44;
inline constexpr std::uint16_t SAS_SET_FADER_START = 45;
inline constexpr std::uint16_t SAS_SET_NEXT_TEXT = 46;
inline constexpr std::uint16_t SAS_SET_PRELISTEN2_ON = 47;
inline constexpr std::uint16_t SAS_SET_PRELISTEN2_OFF = 48;
inline constexpr std::uint16_t SAS_GET_FADER_LEVEL_MANUAL = 49;
inline constexpr std::uint16_t SAS_FADER_LEVEL_MANUAL = 50;
inline constexpr std::uint16_t SAS_INIT_DOWNLOAD = 96;
inline constexpr std::uint16_t SAS_NEED_DOWNLOAD = 97;
inline constexpr std::uint16_t SAS_START_DOWNLOAD = 98;
inline constexpr std::uint16_t SAS_ERROR_DOWNLOAD = 99;
inline constexpr std::uint16_t SAS_PROGRAM_STARTED = 100;
inline constexpr std::uint16_t SAS_SEND_SES_STATUS = 112;
inline constexpr std::uint16_t SAS_REQUEST_SES_STATUS = 113;
inline constexpr std::uint16_t SAS_RESET = 114;
inline constexpr std::uint16_t SAS_SET_OUTPUT_KS = 128;
inline constexpr std::uint16_t SAS_OUTPUT_KS = 129;
inline constexpr std::uint16_t SAS_EXT_SET_CHANNEL_ON = 32770;

// The number of GPIs the system handles (1 to 64; byte n - 1 on the wire).
inline constexpr int SAS_MAX_GPI = 64;

inline constexpr char kSASStart = 0x02;
inline constexpr char kSASAck = 0x06;
inline constexpr char kSASNak = 0x15;

// Data bytes from values 0 to 255 (others keep their low byte: -90 is 0xA6).
QByteArray SASBytes(std::initializer_list<int> iBytes);

// The frame of a command with its data; the length byte is the payload length modulo 256.
QByteArray SASFrame(std::uint16_t iCommand, const QByteArray& iData);

// One received frame, the command already joined from its two bytes where the first has the top
// bit set (and data follow).
struct TSASFrame {
  std::uint16_t Command = 0;
  QByteArray Data;
};

enum class TSASFrameResult {
  // Nothing complete at the front: the buffer holds at most the start of one frame.
  NeedMore,
  // oFrame holds the first frame, removed from the buffer.
  Frame,
  // The first frame's checksum is wrong; its start byte is removed, so that the search for the next
  // frame begins right after it (a damaged length byte must not swallow good frames behind it).
  BadChecksum,
};

// Drops what precedes the first start byte, then takes the first frame from the buffer. The buffer
// never grows beyond one frame (258 bytes) plus the block just appended.
TSASFrameResult TakeSASFrame(QByteArray& ioBuffer, TSASFrame& oFrame);
