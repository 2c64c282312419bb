/*
 * Checks the monitor's text lines for sent and received packets: direction, ID if there is one,
 * data bytes in hex and, for some received packets, a decoding in brackets.
 */
#include "modules/DHD/DHDMonitorText.h"

#include <gtest/gtest.h>

TEST(DHDMonitorText, PacketsAreShownWithTheirDecoding) {
  struct TCase {
    QString Text;
    const char* Expected;
  } const cases[] = {
      {DHDSendText(0x110E0000, QByteArray::fromHex("000C01")), "send: 110E0000 00 0C 01"},
      {DHDReceiveText(0x110E0000, QByteArray::fromHex("0022010000")), "receive: 110E0000 00 22 01 00 00 (SETLOGIC 34 1)"},
      {DHDReceiveText(0x10E, QByteArray::fromHex("0FFF00")), "receive: 0000010E 0F FF 00 (SETLOGIC 4095 0)"},
      {DHDReceiveText(0x50E, QByteArray::fromHex("0102")), "receive: 0000050E 01 02 (?)"},
      {DHDReceiveText(0x11030000, QByteArray::fromHex("0001FC18")), "receive: 11030000 00 01 FC 18"},
      {DHDReceiveText(0x11020000, {}), "receive: 11020000 "},
      {RM2200DSendText(QByteArray::fromHex("CB00")), "send: CB 00"},
      {RM2200DReceiveText(QByteArray::fromHex("47000701")), "receive: 47 00 07 01 (Button 7 on)"},
      {RM2200DReceiveText(QByteArray::fromHex("47000700")), "receive: 47 00 07 00 (Button 7 off)"},
      {RM2200DReceiveText(QByteArray::fromHex("CB05002A")), "receive: CB 05 00 2A (Audio Source ID 42 assigned to fader 5)"},
      {RM2200DReceiveText(QByteArray::fromHex("CB05")), "receive: CB 05 (?)"},
      {RM2200DReceiveText(QByteArray::fromHex("C9034000")), "receive: C9 03 40 00"},
  };
  for (const TCase& c : cases) EXPECT_EQ(c.Text, c.Expected);
}
