#include "TPlayoutEngineTest.h"

#include "support/TPseudoTerminalPair.h"

#include "Playlist/IEventList.h"

#include <gtest/gtest.h>

// A station's event list fires on the playout's own clock, and its serial data goes out through the
// configured port: "COM1" is one end of a socat pseudo-terminal pair, the test reads the other.
class EventSerialIntegration : public TPlayoutEngineTest {
protected:
  void SetUp() override {
    TPlayoutEngineTest::SetUp();
    const QString failure = fTerminals.Start(TempPath("ttyA"), TempPath("ttyB"));
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    WriteTempFile("config/serial.ini", "[COM1]\r\nDevice=" + TempPath("ttyA").toUtf8() + "\r\n");
  }

  TPseudoTerminalPair fTerminals;
};

// The clock starts at 11:59:50; the event is due at noon, in assist mode too (a new playout is in
// assist mode). Nothing is sent before its time, the two bytes right after it.
TEST_F(EventSerialIntegration, AnEventSendsItsSerialDataAtItsTime) {
  WriteTempFile("config/events.tre", R"(<?xml version="1.0" encoding="UTF-8"?>
<EventList>
  <Event><Hour>12</Hour><Description>Noon</Description><RunInAssist>true</RunInAssist>
    <ActionList><Action Class="ComPortSend"><Port>COM1</Port><Data>$0D0A</Data></Action></ActionList>
  </Event>
</EventList>)");
  TPseudoTerminalPair::TReader other(TempPath("ttyB"));
  ASSERT_TRUE(other.IsOpen());
  StartPlayout();
  ASSERT_EQ(fPlayout->GetEventList()->GetCount(), 1);

  Play(9800, 100);
  EXPECT_EQ(other.Read(1, 200), QByteArray());
  Play(500, 100);
  EXPECT_EQ(other.Read(2, 5000), QByteArray("\r\n"));
  EXPECT_EQ(LogLines().filter("Executing event Noon").size(), 1) << LogLines().join('\n').toStdString();
  EXPECT_TRUE(LogLines().filter("rror").isEmpty()) << LogLines().join('\n').toStdString();
}
