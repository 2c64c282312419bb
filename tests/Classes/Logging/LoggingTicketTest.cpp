/*
 * Tests the tickets a logger hands out for playbacks and the titles reported for them. StartLog
 * reports a start and returns a ticket, or returns none if the device is not logged; releasing the
 * ticket reports the stop with the time that passed. A predicate given to CreateLogger decides
 * which device IDs count. Current titles obey it too, but go to observers and not to the
 * interfaces.
 */
#include "TLoggerTest.h"

#include "Classes/Logging/LoggerMessages.h"
#include "Classes/Objects/TRecordingObserver.h"

#include <gtest/gtest.h>

namespace {

// Devices of the tests: "Main" plays, "Muted" is muted, every other ID is unknown.
bool TestDeviceLogged(const QString& iID) {
  // A muted device and an unknown one both give false, so the logger cannot tell them apart.
  return iID == "Main";
}

}  // namespace

TEST_F(TLoggerTest, TicketLogsStartAndStopWithDurationAndOneUniqueID) {
  CreateLogger({}, {}, TestDeviceLogged);
  const auto output = AddInterface("Output");
  TRecordingObserver observer(fInstance);
  fLogger->AddObserver(observer.Handle());

  // The empty device ID gets a ticket although TestDeviceLogged returns false for it: a playback
  // without a device does not depend on the predicate.
  Ref<ILoggingTicket> ticket = fLogger->StartLog(MakeRef<TTestLogItem>(), 2, "");
  ASSERT_TRUE(ticket);
  Idle();
  // The clock takes milliseconds and the stop reports seconds: 3500 becomes the 3.5 in Data[4] and
  // at the end of the stop call.
  fClock.Advance(3500);
  ticket.Reset();
  Idle();

  const std::vector<TRecordedMessage> messages = observer.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].MessageType, kItemStartMessage);
  EXPECT_EQ(messages[1].MessageType, kItemStopMessage);
  EXPECT_EQ(messages[0].Sender, fLogger->GetObjectID());
  // In order: the item, the number given to StartLog, a flag, the unique ID and the duration. The
  // ID must equal the one in the start message, as it pairs the two.
  ASSERT_EQ(messages[1].Data.size(), 5);
  EXPECT_TRUE(messages[1].Data[0].value<Ref<IBasePlaylistItem>>());
  EXPECT_EQ(messages[1].Data[1].toUInt(), 2u);
  EXPECT_FALSE(messages[1].Data[2].toBool());
  EXPECT_EQ(messages[1].Data[3].toString(), messages[0].Data[3].toString());
  EXPECT_DOUBLE_EQ(messages[1].Data[4].toDouble(), 3.5);

  const QString uniqueID = messages[0].Data[3].toString();
  EXPECT_FALSE(uniqueID.isEmpty());
  EXPECT_EQ(output->Calls(),
            QStringList({"start item 2 0 " + uniqueID, "stop item 2 0 " + uniqueID + " 3.5"}));
}

TEST_F(TLoggerTest, TicketsOnlyForKnownDevicesThatAreNotMuted) {
  CreateLogger({}, {}, TestDeviceLogged);
  const auto output = AddInterface("Output");
  EXPECT_TRUE(fLogger->StartLog(MakeRef<TTestLogItem>(), 0, "Main"));
  EXPECT_FALSE(fLogger->StartLog(MakeRef<TTestLogItem>(), 0, "Muted"));
  EXPECT_FALSE(fLogger->StartLog(MakeRef<TTestLogItem>(), 0, "Unknown"));
  Idle();
  // The one ticket was released at once: a start and a stop, nothing for the others.
  EXPECT_EQ(output->Calls().size(), 2);
}

TEST_F(TLoggerTest, WithoutDeviceListOnlyPlaybacksWithoutDeviceAreLogged) {
  CreateLogger({});
  // A null item is no obstacle to a ticket; here the device ID alone makes the difference.
  EXPECT_TRUE(fLogger->StartLog(nullptr, 0, ""));
  EXPECT_FALSE(fLogger->StartLog(nullptr, 0, "Main"));
}

TEST_F(TLoggerTest, CurrentTitleGoesToObserversOfLoggedDevicesOnly) {
  CreateLogger({}, {}, TestDeviceLogged);
  const auto output = AddInterface("Output");
  TRecordingObserver observer(fInstance);
  fLogger->AddObserver(observer.Handle());
  fLogger->CurrentTitleLog(MakeRef<TTestLogItem>(), "Main", 1, "Song");
  fLogger->CurrentTitleLog(MakeRef<TTestLogItem>(), "Muted", 1, "Hidden");
  Idle();
  const std::vector<TRecordedMessage> messages = observer.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].MessageType, kItemCurrentTitleMessage);
  EXPECT_EQ(messages[0].Data[1].toUInt(), 1u);
  EXPECT_EQ(messages[0].Data[2].toString(), "Song");
  EXPECT_TRUE(output->Calls().isEmpty());
}
