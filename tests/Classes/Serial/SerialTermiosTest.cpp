/*
 * Checks how serial settings become terminal attributes by filling a termios structure in memory
 * and reading back its flags and speed.
 */
#include "Classes/Serial/SerialTermios.h"

#include "Classes/Serial/ESerialPortError.h"

#include <gtest/gtest.h>

TEST(SerialTermios, LineParametersAndHandshake) {
  struct TCase {
    int ByteSize;
    TSerialParity Parity;
    int StopBits;
    bool UseRTS, RequireCTS;
    tcflag_t Expected;
  };
  // Mark and space parity both need CMSPAR, and PARODD tells them apart. Either of the two
  // handshake settings is enough to turn on CRTSCTS.
  for (const TCase& test : {TCase{8, spNone, 1, false, false, CS8},
                            TCase{7, spEven, 2, false, false, CS7 | PARENB | CSTOPB},
                            TCase{5, spOdd, 1, true, false, CS5 | PARENB | PARODD | CRTSCTS},
                            TCase{6, spMark, 1, false, true, CS6 | PARENB | PARODD | CMSPAR | CRTSCTS},
                            TCase{8, spSpace, 1, false, false, CS8 | PARENB | CMSPAR}}) {
    TSerialSettings settings;
    settings.ByteSize = test.ByteSize;
    settings.Parity = test.Parity;
    settings.StopBits = test.StopBits;
    settings.UseRTS = test.UseRTS;
    settings.RequireCTS = test.RequireCTS;
    termios tty{};
    // Set beforehand so that flags which are only added, never cleared, fail the first case, which
    // expects none of these three.
    tty.c_cflag = CSTOPB | PARENB | CRTSCTS;
    FillSerialTermios(settings, tty);
    EXPECT_EQ(tty.c_cflag & (CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS), test.Expected) << test.ByteSize;
    EXPECT_TRUE(tty.c_cflag & CREAD);
    EXPECT_TRUE(tty.c_cflag & CLOCAL);
    EXPECT_EQ(::cfgetispeed(&tty), static_cast<speed_t>(B9600));
  }
}

TEST(SerialTermios, UnknownBaudRatesRaise) {
  TSerialSettings settings;
  settings.BaudRate = 115200;
  termios tty{};
  FillSerialTermios(settings, tty);
  EXPECT_EQ(::cfgetospeed(&tty), static_cast<speed_t>(B115200));
  // One off a known rate, to show that nothing is rounded to the nearest.
  settings.BaudRate = 9601;
  EXPECT_THROW(FillSerialTermios(settings, tty), ESerialPortError);
}
