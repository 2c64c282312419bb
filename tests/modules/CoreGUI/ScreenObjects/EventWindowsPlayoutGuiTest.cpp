#include "TPlayoutScreenObjectTest.h"

#include "modules/CoreGUI/ScreenObjects/TEventToolWindowForms.h"

#include "Actions/IPlayoutInstance.h"
#include "Playlist/IEventList.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IFactory.h"

#include <gtest/gtest.h>

// The next-event and countdown windows on a running playout: its event list and the fixed times of
// its playlists, read at each tick against the instance's clock (11:59:50 at the start).
class EventWindowsPlayoutGui : public TPlayoutScreenObjectTest {
protected:
  void SetUp() override {
    TPlayoutScreenObjectTest::SetUp();
    StartScreenObjects([](IConfiguration& ioConfig) {
      ioConfig.WriteString("Trevalon", "General", "PlaylistCount", "3");
    });
  }
  void AddEvent(const QString& iHour, const QString& iMinute) {
    const Ref<IEventListItem> event = Supports<IEventListItem>(fPlayout->GetFactory()->CreateObject(IEventListItem::IID, 0));
    event->SetDescription("news");
    event->SetHour(iHour);
    event->SetMinute(iMinute);
    event->SetSecond("0");
    fPlayout->GetEventList()->Add(event);
  }
  void AddFixedItem(int iPlaylist, int iHour, int iMinute) {
    const Ref<IPlaylistItem> item = IndexItem("fixed", 20);
    item->SetTiming(timHard);
    item->SetFixTime(EncodeTime(iHour, iMinute, 0, 0));
    Control(iPlaylist).Add(IndexItem("before", 20));
    Control(iPlaylist).Add(item);
  }
  // The window's text at its next tick.
  static QString Tick(TBaseTimeToolWindowForm* iWindow) {
    iWindow->UpdateTime();
    return iWindow->Text();
  }
};

TEST_F(EventWindowsPlayoutGui, TheEventWindowsShowTheEventListsNextExecution) {
  auto* next = Create<TBaseTimeToolWindowForm>("NextEvent", {"AutoHide=on", "TextFormat=at %s"});
  auto* countdown = Create<TBaseTimeToolWindowForm>("EventCountdown", {"AutoHide=on", "TimeFormat=hh:nn:ss"});
  for (TBaseTimeToolWindowForm* window : {next, countdown}) {
    ASSERT_TRUE(window);
    window->SetActive(true);
    EXPECT_EQ(Tick(window), "----");
    EXPECT_FALSE(window->isVisibleTo(nullptr));
  }
  AddEvent("14", "0");
  AddEvent("13", "0");
  Idle();
  const TDateTime due = EncodeDateTime(2024, 1, 15, 13, 0, 0);
  // The earliest event in the long time format whatever the window's own format; the countdown
  // rounds up to whole seconds.
  EXPECT_EQ(Tick(next), "at " + FormatDateTimePlain("tt", due));
  EXPECT_TRUE(next->isVisibleTo(nullptr));
  EXPECT_EQ(Tick(countdown), "- 01:00:10");
  fClock.Advance(9'500);
  EXPECT_EQ(Tick(countdown), "- 01:00:01");
  // The internal time one hour ahead (12:59:59.5): the same event, half a second away.
  fPlayout->SetTimeCorrection(1.0 / 24);
  EXPECT_EQ(Tick(next), "at " + FormatDateTimePlain("tt", due));
  EXPECT_EQ(Tick(countdown), "- 00:00:01");
}

TEST_F(EventWindowsPlayoutGui, TheFixedTimeCountdownCountsToTheEarliestFixedTimeOfAnyPlaylist) {
  auto* countdown = Create<TBaseTimeToolWindowForm>("FixedTimeCountdown", {"AutoHide=on", "TimeFormat=hh:nn:ss"});
  ASSERT_TRUE(countdown);
  countdown->SetActive(true);
  EXPECT_EQ(Tick(countdown), "----");
  EXPECT_FALSE(countdown->isVisibleTo(nullptr));
  // Playlist 2 has no fixed time and hides neither of the others.
  Control(2).Add(IndexItem("free", 20));
  AddFixedItem(0, 14, 0);
  AddFixedItem(1, 13, 30);
  Idle();
  ASSERT_EQ(Control(1).GetNextFixedTime(), EncodeDateTime(2024, 1, 15, 13, 30, 0));
  EXPECT_EQ(Tick(countdown), "- 01:30:10");
  EXPECT_TRUE(countdown->isVisibleTo(nullptr));
  Control(1).Clear();
  Idle();
  EXPECT_EQ(Tick(countdown), "- 02:00:10");
}
