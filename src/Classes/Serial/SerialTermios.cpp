/*
 * Translates serial settings into termios flags on a structure the caller supplies; applying them
 * to a device is left to the caller.
 */
#include "Classes/Serial/SerialTermios.h"

#include "Classes/Serial/ESerialPortError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <utility>

namespace {

// Speeds are constants, not plain numbers, so only listed rates can be used; there is no rounding
// to a near one.
speed_t SerialSpeed(int iBaudRate) {
  static const std::pair<int, speed_t> speeds[] = {
      {50, B50},         {75, B75},         {110, B110},       {134, B134},       {150, B150},
      {200, B200},       {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
      {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
      {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
      {576000, B576000}, {921600, B921600}, {1000000, B1000000}, {1152000, B1152000},
      {1500000, B1500000}, {2000000, B2000000}, {3000000, B3000000}, {4000000, B4000000}};
  for (const auto& [rate, speed] : speeds)
    if (rate == iBaudRate) return speed;
  throw ESerialPortError(FormatText(Translate("Unsupported baud rate: %d"), {iBaudRate}));
}

// Sizes other than 5, 6 and 7 give 8 bits.
tcflag_t SerialByteSize(int iByteSize) {
  switch (iByteSize) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
  }
}

}  // namespace

void FillSerialTermios(const TSerialSettings& iSettings, termios& ioTty) {
  ::cfmakeraw(&ioTty);
  // An unsupported rate raises here, with ioTty already made raw but its line parameters not yet
  // set.
  const speed_t speed = SerialSpeed(iSettings.BaudRate);
  ::cfsetispeed(&ioTty, speed);
  ::cfsetospeed(&ioTty, speed);
  // Cleared first because the flags below are only added: cfmakeraw has set CS8, whose bits
  // include those of CS7, so 7 bits would otherwise stay 8.
  ioTty.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  ioTty.c_cflag |= SerialByteSize(iSettings.ByteSize) | CREAD | CLOCAL;
  // With CMSPAR the parity bit is constant, and PARODD selects 1 (mark) over 0 (space).
  switch (iSettings.Parity) {
    case spOdd: ioTty.c_cflag |= PARENB | PARODD; break;
    case spEven: ioTty.c_cflag |= PARENB; break;
    case spMark: ioTty.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case spSpace: ioTty.c_cflag |= PARENB | CMSPAR; break;
    case spNone: break;
  }
  if (iSettings.StopBits == 2) ioTty.c_cflag |= CSTOPB;
  // termios has one RTS/CTS handshake; it serves both the RTS and the CTS setting.
  if (iSettings.UseRTS || iSettings.RequireCTS) ioTty.c_cflag |= CRTSCTS;
  // With both at 0 a read returns at once with the bytes present, possibly none.
  ioTty.c_cc[VMIN] = 0;
  ioTty.c_cc[VTIME] = 0;
}
