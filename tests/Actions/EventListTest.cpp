/*
 * Tests the schedule arithmetic of timed events and the event list built on it, all against a
 * clock that the tests set by hand. The table test calls the parser and the search directly inside
 * a fixed time zone, while the fixture tests work with event objects from an instance's factory,
 * with a list that holds them and with the XML form of that list. The last test relies on the
 * list's own thread, so it moves the clock in steps and reads the announcements from a recording
 * observer.
 */
#include "Classes/Instance/TInstanceTest.h"

#include "Actions/ActionClasses.h"
#include "Actions/EventSchedule.h"
#include "Playlist/IActionList.h"
#include "Playlist/IEventList.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Objects/TRecordingObserver.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Instance/TModule.h"
#include "support/TimeZoneScope.h"

#include <QFile>

#include <condition_variable>
#include <functional>
#include <mutex>

#include <gtest/gtest.h>

namespace {

class TEventListTestModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo() {
    // Built once, on the first call, and kept for the rest of the program: the method returns a
    // reference to it, and the fixture passes its address to CreateInstance.
    static const auto info = [] {
      TAttributeList attributes = ActionClassAttributes();
      attributes.push_back(ClassIDAttribute("EventListTest"));
      return TInstanceObjectClass::Declare<TEventListTestModule, TModule>("TEventListTestModule", attributes);
    }();
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TModule::TModule;
};

// Central European time with its switches on the last Sundays of March and October, written as a
// rule so that no time-zone database is needed.
constexpr char kEventTestZone[] = "CET-1CEST,M3.5.0,M10.5.0/3";

// One row of the table: the present moment, the range texts as an event stores them, and the
// moment expected. A Year of 0 sets no limit on the year, so a search in June 2024 for month 5 may
// end in May 2025.
struct TNextExecutionCase {
  const char* Name;
  TDateTime Now;
  int Year;
  const char* Month;
  const char* Day;
  const char* Weekday;
  const char* Hour;
  const char* Minute;
  const char* Second;
  TDateTime Expected;
};

// Comparing texts instead of numbers makes a failed check print a readable date, or "none" for the
// marker that stands for no execution.
QString EventTimeText(TDateTime iValue) {
  return iValue == kNoEventExecution ? QStringLiteral("none") : DateTimeToISO(iValue);
}

}  // namespace

TEST(EventSchedule, NextExecutionFollowsTheRangesAndTheLocalClock) {
  // Has to be alive while the searches run, because the rows of 31 March and 27 October depend on
  // the clock changes of this zone.
  TTimeZoneScope zone(kEventTestZone);
  // The result lies strictly after Now: at 10:16:00 the next full minute is 10:17:00. In the range
  // texts "5" means May but "5-5" gives an empty set, and a word clears only the items before it,
  // so "0,30,x" matches nothing while "x,0,30" still finds 10:30. From Friday 19 January, 07:00,
  // the weekdays 1-5 at 06:00 skip the weekend and give Monday 22 January.
  const TNextExecutionCase cases[] = {
      {"every minute", EncodeDateTime(2024, 1, 15, 10, 15, 30), 0, "1-12", "1-31", "1-7", "0-23", "0-59", "0",
       EncodeDateTime(2024, 1, 15, 10, 16, 0)},
      {"never the current second", EncodeDateTime(2024, 1, 15, 10, 16, 0), 0, "1-12", "1-31", "1-7", "0-23", "0-59",
       "0", EncodeDateTime(2024, 1, 15, 10, 17, 0)},
      {"next second of the set", EncodeDateTime(2024, 1, 15, 10, 16, 10), 0, "1-12", "1-31", "1-7", "10", "16",
       "5,20,40", EncodeDateTime(2024, 1, 15, 10, 16, 20)},
      {"weekdays from Friday", EncodeDateTime(2024, 1, 19, 7, 0, 0), 0, "1-12", "1-31", "1-5", "6", "0", "0",
       EncodeDateTime(2024, 1, 22, 6, 0, 0)},
      {"later hour today", EncodeDateTime(2024, 1, 15, 7, 59, 59), 0, "1-12", "1-31", "1-7", "6,8", "30", "0",
       EncodeDateTime(2024, 1, 15, 8, 30, 0)},
      {"day 31 after a 30-day month", EncodeDateTime(2024, 4, 10, 0, 0, 0), 0, "1-12", "31", "1-7", "0", "0", "0",
       EncodeDateTime(2024, 5, 31, 0, 0, 0)},
      {"single month", EncodeDateTime(2024, 6, 1, 0, 0, 0), 0, "5", "1-31", "1-7", "0", "0", "0",
       EncodeDateTime(2025, 5, 1, 0, 0, 0)},
      {"a range 5-5 empties the set", EncodeDateTime(2024, 6, 1, 0, 0, 0), 0, "5-5", "1-31", "1-7", "0", "0", "0",
       kNoEventExecution},
      {"a word empties what came before", EncodeDateTime(2024, 1, 15, 10, 0, 0), 0, "1-12", "1-31", "1-7", "10",
       "0,30,x", "0", kNoEventExecution},
      {"items after a word count", EncodeDateTime(2024, 1, 15, 10, 0, 0), 0, "1-12", "1-31", "1-7", "10", "x,0,30",
       "0", EncodeDateTime(2024, 1, 15, 10, 30, 0)},
      {"a trailing comma is harmless", EncodeDateTime(2024, 1, 15, 10, 0, 0), 0, "1-12", "1-31", "1-7", "10",
       "0, 30,", "0", EncodeDateTime(2024, 1, 15, 10, 30, 0)},
      {"weekday 8 never matches", EncodeDateTime(2024, 1, 15, 10, 0, 0), 0, "1-12", "1-31", "8", "10", "0", "0",
       kNoEventExecution},
      {"a year in the past", EncodeDateTime(2024, 1, 15, 10, 0, 0), 2019, "1-12", "1-31", "1-7", "0", "0", "0",
       kNoEventExecution},
      {"a later year", EncodeDateTime(2024, 1, 15, 10, 0, 0), 2026, "3", "2", "1-7", "0", "0", "0",
       EncodeDateTime(2026, 3, 2, 0, 0, 0)},
      {"the skipped hour of spring", EncodeDateTime(2024, 3, 31, 1, 0, 0), 0, "1-12", "1-31", "1-7", "2", "30", "0",
       EncodeDateTime(2024, 4, 1, 2, 30, 0)},
      {"the repeated hour of autumn runs", EncodeDateTime(2024, 10, 27, 1, 0, 0), 0, "1-12", "1-31", "1-7", "2", "30",
       "0", EncodeDateTime(2024, 10, 27, 2, 30, 0)},
  };
  // In this zone 02:00 jumps to 03:00 on 31 March 2024, so 02:30 does not exist that night and the
  // search goes on to 1 April. On 27 October 02:30 comes twice, and with false as the last
  // argument of the search it is accepted.
  for (const TNextExecutionCase& entry : cases) {
    const TEventSchedule schedule = TEventSchedule::Parse(entry.Year, entry.Month, entry.Day, entry.Weekday,
                                                          entry.Hour, entry.Minute, entry.Second);
    // A failed row does not end the loop, so its name is added to the message to tell it from the
    // others.
    EXPECT_EQ(EventTimeText(NextEventExecution(schedule, entry.Now, false)), EventTimeText(entry.Expected))
        << entry.Name;
  }
  // Without the repeated hour the autumn night is skipped too.
  const TEventSchedule atHalfPastTwo = TEventSchedule::Parse(0, "1-12", "1-31", "1-7", "2", "30", "0");
  // The present moment and the ranges are those of the last table row, so the flag alone moves the
  // answer from 27 to 28 October.
  EXPECT_EQ(EventTimeText(NextEventExecution(atHalfPastTwo, EncodeDateTime(2024, 10, 27, 1, 0, 0), true)),
            EventTimeText(EncodeDateTime(2024, 10, 28, 2, 30, 0)));
}

// Fixture with a single module class in its instance and the clock at 11:59 on Monday, 15 January
// 2024, one minute before the noon that several events wait for.
class EventList : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    // Set before any event exists, because an event computes its next execution from the clock at
    // the moment it is changed.
    fClock.SetNow(EncodeDateTime(2024, 1, 15, 11, 59, 0));
    CreateInstance({&TEventListTestModule::ClassInfo()})->Initialize();
  }

  // Sets only the description and the time of day. Day, month, weekday and year keep their
  // defaults, which let the event run daily: one for 12:00:00 moves on to noon of the next day.
  Ref<IEventListItem> NewEvent(const QString& iDescription, const QString& iHour, const QString& iMinute,
                               const QString& iSecond) {
    const Ref<IEventListItem> event =
        InterfaceCast<IEventListItem>(fInstance->GetFactory()->CreateObject(IEventListItem::IID, 0));
    event->SetDescription(iDescription);
    event->SetHour(iHour);
    event->SetMinute(iMinute);
    event->SetSecond(iSecond);
    return event;
  }
  QString NextText(const Ref<IEventListItem>& iEvent) { return EventTimeText(iEvent->GetNextExecution()); }
};

TEST_F(EventList, AnEventComputesItsNextExecutionWhenItChanges) {
  const Ref<IEventListItem> event = NewEvent("news", "12", "0", "0");
  EXPECT_EQ(NextText(event), EventTimeText(EncodeDateTime(2024, 1, 15, 12, 0, 0)));
  // Time passing alone does not move it; a change does.
  fClock.SetNow(EncodeDateTime(2024, 1, 15, 12, 30, 0));
  EXPECT_EQ(NextText(event), EventTimeText(EncodeDateTime(2024, 1, 15, 12, 0, 0)));
  // At 12:30 the minute 0 of this hour has passed, which leaves 12:45 today.
  event->SetMinute("0,45");
  EXPECT_EQ(NextText(event), EventTimeText(EncodeDateTime(2024, 1, 15, 12, 45, 0)));

  event->SetEnabled(false);
  EXPECT_EQ(NextText(event), "none");
  event->SetEnabled(true);
  // The expiration equals the present moment and lies before 12:45, so no execution is left.
  event->SetExpiration(EncodeDateTime(2024, 1, 15, 12, 30, 0));
  EXPECT_EQ(NextText(event), "none");
  // Moving the expiration past 12:45 brings the old result back, as each change computes the time
  // anew from all fields.
  event->SetExpiration(EncodeDateTime(2024, 1, 16, 0, 0, 0));
  EXPECT_EQ(NextText(event), EventTimeText(EncodeDateTime(2024, 1, 15, 12, 45, 0)));
  // An execution at the expiration or later does not come.
  event->SetExpiration(EncodeDateTime(2024, 1, 15, 12, 45, 0));
  EXPECT_EQ(NextText(event), "none");
  // Takes the expiration of 12:45 away, so that the result below rests on the hour alone.
  event->SetExpiration(0);
  // A number no range can hold makes the event inert instead of failing.
  event->SetHour("300");
  EXPECT_EQ(NextText(event), "none");
}

TEST_F(EventList, EventFilesKeepTheFieldsThatDifferFromTheirDefaults) {
  const Ref<IEventList> list = CreateEventList(fInstance);
  // The second element is named Anything and still becomes an event, so the name of a child
  // element does not matter here.
  list->LoadFromXML(CreateXMLDocFromXML(R"(<EventList>
      <Event Enabled="off"><Hour>6</Hour><Weekday>1-5</Weekday><Description>Morning</Description>
        <RunInAssist>true</RunInAssist><Playlist>1</Playlist><NoLogging>on</NoLogging>
        <Expiration>2030-01-01T00:00:00</Expiration></Event>
      <Anything><Minute>30</Minute><ActionList/></Anything>
    </EventList>)")
                        ->GetDocumentElement());
  ASSERT_EQ(list->GetCount(), 2);
  const Ref<IEventListItem> morning = list->GetItem(0);
  EXPECT_FALSE(morning->GetEnabled());
  EXPECT_EQ(morning->GetWeekday(), "1-5");
  EXPECT_TRUE(morning->GetRunInAssist());
  // Not given in the XML, so this is the default; RunInAssist above had to be switched on.
  EXPECT_TRUE(morning->GetRunInAutomation());
  EXPECT_EQ(morning->GetPlaylist(), 1);
  EXPECT_TRUE(morning->GetNoLogging());
  EXPECT_EQ(morning->GetExpiration(), EncodeDateTime(2030, 1, 1));
  EXPECT_EQ(NextText(morning), "none");
  // Only the minute is given. The hour falls back to 0 and not to every hour, which would have
  // given 12:30 today.
  EXPECT_EQ(NextText(list->GetItem(1)), EventTimeText(EncodeDateTime(2024, 1, 16, 0, 30, 0)));
  // The first event is disabled and has no next execution, so it is passed over despite its
  // position.
  EXPECT_EQ(list->GetNextItem(), list->GetItem(1));
  EXPECT_EQ(list->GetItem(1)->GetActions()->GetCount(), 0);

  const QString saved = list->GetXML();
  // Fields are written in a fixed order, Weekday before Hour, although the XML that was read had
  // them the other way round.
  EXPECT_TRUE(saved.contains(R"(<Event Enabled="off"><Weekday>1-5</Weekday><Hour>6</Hour><Description>Morning)"
                             R"(</Description><Expiration>2030-01-01T00:00:00</Expiration><RunInAssist>true)"
                             R"(</RunInAssist><Playlist>1</Playlist><NoLogging>on</NoLogging></Event>)"))
      << saved.toStdString();
  // Neither the element name Anything nor the empty ActionList survives the saving.
  EXPECT_TRUE(saved.contains("<Event><Minute>30</Minute></Event>")) << saved.toStdString();

  // A file whose root holds event lists loads the last of them.
  const QString filename = TempPath("events.tre");
  QFile file(filename);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The lists hold one and two events, so a count of two with hour 8 at the end shows that the
  // last list replaced the earlier contents and that nothing was added up.
  file.write(R"(<Desktop><EventList><Event/></EventList><Other/>)"
             R"(<EventList><Event><Hour>7</Hour></Event><Event><Hour>8</Hour></Event></EventList></Desktop>)");
  file.close();
  list->LoadFromFile(filename);
  ASSERT_EQ(list->GetCount(), 2);
  EXPECT_EQ(list->GetItem(1)->GetHour(), "8");
  list->SaveToFile(filename);
  // A second list reads the saved file, so the equality rests on what was written and not on
  // shared objects.
  const Ref<IEventList> reloaded = CreateEventList(fInstance);
  reloaded->LoadFromFile(filename);
  EXPECT_TRUE(reloaded->Equals(list));
}

TEST_F(EventList, TheThreadAnnouncesDueEventsOnePerPass) {
  std::mutex mutex;
  std::condition_variable announced;
  TRecordingObserver observer(fInstance);
  observer.SetOnMessage([&](const TRecordedMessage&) {
    // Taking the lock before notifying keeps a notification from falling between the check of the
    // predicate and the start of the wait below.
    std::lock_guard lock(mutex);
    announced.notify_all();
  });
  // Picks the announcements out of all recorded messages and returns the event IDs from Data[0] in
  // the order recorded. Data[1] has to be false in each of them.
  const auto eventsAnnounced = [&] {
    std::vector<std::int64_t> result;
    for (const TRecordedMessage& message : observer.Messages())
      if (message.MessageType == kEventListEventMessage) {
        EXPECT_FALSE(message.Data[1].toBool());
        result.push_back(message.Data[0].toLongLong());
      }
    return result;
  };
  const Ref<IEventList> list = CreateEventList(fInstance);
  // Moves the clock on in small steps until the thread has announced iCount events: its wait of
  // 100 ms may have begun before or after the last move. Then waits for the end of that pass (it
  // holds the list's lock) and for the messages it caused.
  const auto announceByClock = [&](std::size_t iCount) {
    // At most 1000 tries, each waiting up to 20 ms of real time, so the test gives up after about
    // 20 seconds.
    for (int step = 0; step < 1000; ++step) {
      {
        // The inner block releases the lock before the clock moves on, so the observer's callback
        // can take it meanwhile.
        std::unique_lock lock(mutex);
        if (announced.wait_for(lock, std::chrono::milliseconds(20),
                               [&] { return eventsAnnounced().size() >= iCount; }))
          break;
      }
      fClock.Advance(10);
    }
    list->GetCount();
    // The count is read again because the loop also ends when its tries run out.
    return eventsAnnounced().size() >= iCount && WaitUntilMessagesIdle();
  };

  list->AddObserver(observer.Handle());
  const Ref<IEventListItem> first = NewEvent("first", "12", "0", "0");
  const Ref<IEventListItem> second = NewEvent("second", "12", "0", "0");
  const Ref<IEventListItem> later = NewEvent("later", "12", "0", "30");
  list->Add(later);
  list->Add(first);
  list->Add(second);
  // Added last but one and still next: the earlier time wins over the position, and between the
  // two events of 12:00:00 the position decides.
  EXPECT_EQ(list->GetNextItem(), first);
  EXPECT_EQ(EventTimeText(list->GetNextExecution()), EventTimeText(EncodeDateTime(2024, 1, 15, 12, 0, 0)));

  // Both events of 12:00:00 are announced, the first in the list first, in passes at least 100 ms
  // of the clock apart.
  fClock.SetNow(EncodeDateTime(2024, 1, 15, 12, 0, 0));
  ASSERT_TRUE(announceByClock(2));
  EXPECT_EQ(eventsAnnounced(), (std::vector<std::int64_t>{first->GetObjectID(), second->GetObjectID()}));
  EXPECT_GE(first->GetLastExecution(), EncodeDateTime(2024, 1, 15, 12, 0, 0));
  EXPECT_LT(first->GetLastExecution(), EncodeDateTime(2024, 1, 15, 12, 0, 1));
  // Both events were scheduled for 12:00:00, so the gap shows that the last execution holds the
  // time of the pass and not the scheduled one.
  EXPECT_GE(DateTimeToMSecs(second->GetLastExecution()) - DateTimeToMSecs(first->GetLastExecution()), 100);
  EXPECT_EQ(NextText(first), EventTimeText(EncodeDateTime(2024, 1, 16, 12, 0, 0)));
  // 12:00:30 today comes before the next noon of the two others.
  EXPECT_EQ(list->GetNextItem(), later);

  // A jump over several executions announces the event once.
  fClock.SetNow(EncodeDateTime(2024, 1, 15, 18, 0, 0));
  ASSERT_TRUE(announceByClock(3));
  EXPECT_EQ(eventsAnnounced().back(), later->GetObjectID());
  // At 18:00 today's 12:00:30 is over, so the next one falls on the following day.
  EXPECT_EQ(NextText(later), EventTimeText(EncodeDateTime(2024, 1, 16, 12, 0, 30)));
  EXPECT_EQ(list->FindByID(later->GetObjectID()), Ref<IObservable>(later));

  // An edit of an event reaches the list through the event's change message.
  later->SetHour("19");
  ASSERT_TRUE(WaitUntilMessagesIdle());
  // The second 30 is kept from the creation of the event, hence 19:00:30, which is still ahead at
  // 18:00.
  EXPECT_EQ(EventTimeText(list->GetNextExecution()), EventTimeText(EncodeDateTime(2024, 1, 15, 19, 0, 30)));
  // The edit itself announces nothing, as the event is not due yet.
  EXPECT_EQ(eventsAnnounced().size(), 3u);
  list->RemoveObserver(observer.Handle());
}
