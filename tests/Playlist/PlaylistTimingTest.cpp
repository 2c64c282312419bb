#include "TPlaylistTest.h"

#include "support/TimeZoneScope.h"

#include "Playlist/PlaylistChangeMessage.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistTimeOfDay.h"
#include "Playlist/TPlaylist.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Objects/TRecordingObserver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <set>

// A playlist whose timing hooks the test sets, as a playback control answers them from its players.
class TTimingTestPlaylist : public TPlaylist {
public:
  using TPlaylist::TPlaylist;

  TBacktimingOptions Options{btoWaitHard};
  // The entry that plays, -1 for none, and the position it started from.
  int PlayingIndex = -1;
  TTimeValue StartPosition = 0;

protected:
  TBacktimingOptions GetBacktimingOptions() override { return Options; }
  TTimingPlaybackInfo GetPlaybackInfo(int iIndex) override {
    TTimingPlaybackInfo info;
    info.Playing = iIndex == PlayingIndex;
    if (info.Playing) info.StartPosition = StartPosition;
    return info;
  }
};

// One entry of a timing case: its kind ('D' dummy, 'C' cueable, 'S' playable but not cueable
// like a stream, 'B' break), its duration and its timing.
struct TTimingEntry {
  char Kind = 'D';
  TTimeValue Duration = 0;
  TTiming Timing = timNormal;
  const char* FixTime = nullptr;
  int Frame = 0;
  TTimeValue Anchor = 0;
  TTimeValue Padding = 0;
  TPlaylistItemOptions Options{};
};

class PlaylistTiming : public TPlaylistTest {
protected:
  // A playlist of the entries with the base time (none when null), timed at now.
  Ref<TTimingTestPlaylist> Build(const std::vector<TTimingEntry>& iEntries, const char* iBaseTime,
                                 TBacktimingOptions iOptions = {btoWaitHard}) {
    const Ref<TTimingTestPlaylist> playlist = MakeRef<TTimingTestPlaylist>(Instance(), true);
    playlist->Options = iOptions;
    playlist->BeginUpdate();
    if (iBaseTime) playlist->SetBaseTime(Time(iBaseTime));
    int number = 0;
    for (const TTimingEntry& entry : iEntries) {
      const QString title = QString::number(++number);
      Ref<IPlaylistItem> item;
      switch (entry.Kind) {
        case 'C':
          item = Cueable(title, entry.Duration);
          if (entry.Anchor > 0) item->SetCuePosition(ptAnchor, entry.Anchor);
          if (entry.Padding > 0) item->SetPadding(entry.Padding);
          break;
        case 'S':
          item = MakeRef<TTestPlayableItem>(Instance());
          item->SetDuration(entry.Duration);
          break;
        case 'B':
          item = CreateBreakPlaylistItem(Instance());
          break;
        default:
          item = Dummy(title, entry.Duration);
      }
      item->SetTiming(entry.Timing);
      if (entry.FixTime) item->SetFixTime(Time(entry.FixTime));
      item->SetFixTimeFrame(entry.Frame);
      item->SetOptions(entry.Options);
      playlist->Add(item);
    }
    playlist->EndUpdate();
    return playlist;
  }

  static TDateTime Time(const char* iText) { return ISOToTime(QString::fromLatin1(iText), -1); }

  // "hh:nn:ss" of a start time ("-" for none), then the flags that the pass sets and the underrun.
  static QString Describe(IPlaylist& iPlaylist, int iIndex) {
    const Ref<IPlaylistItemMetadata> metadata = iPlaylist.GetMetadata(iIndex);
    const TDateTime start = metadata->GetStartTime(sttCalculated);
    QString text = start == -1.0 ? QStringLiteral("-") : TimeToISO(start);
    const TPlaylistItemStatusFlags flags = metadata->GetStatusFlags();
    if (flags.Contains(pisfFixedStart)) text += " fixed";
    if (flags.Contains(pisfFixedStartWait)) text += " wait";
    if (flags.Contains(pisfOverflow)) text += " overflow";
    if (const TTimeValue underrun = metadata->GetCalculatedDuration(cdtUnderrun); underrun > 0)
      text += QStringLiteral(" underrun=%1").arg(std::round(underrun));
    return text;
  }
  static QStringList DescribeAll(IPlaylist& iPlaylist) {
    QStringList result;
    for (int i = 0; i < iPlaylist.GetCount(); ++i) result.append(Describe(iPlaylist, i));
    return result;
  }
  static QString Titles(IPlaylist& iPlaylist) {
    QString titles;
    for (int i = 0; i < iPlaylist.GetCount(); ++i) titles += iPlaylist.GetItem(i)->GetTitle() + u' ';
    return titles.trimmed();
  }

  void SetNow(int iYear, int iMonth, int iDay, int iHour, int iMinute) {
    fClock.SetNow(EncodeDateTime(iYear, iMonth, iDay, iHour, iMinute));
  }

  // The times of the first pass after a change: change and pass under the playlist's lock, so that
  // no change message brings the playlist a pass of its own in between.
  static QStringList TimesAfter(TPlaylist& iPlaylist, const std::function<void()>& iChange = {}) {
    TUpdateGuard guard(iPlaylist);
    if (iChange) iChange();
    iPlaylist.CalculateTimes(iPlaylist.GetBaseTime());
    return DescribeAll(iPlaylist);
  }
};

TEST_F(PlaylistTiming, FixedTimeCases) {
  SetNow(2024, 1, 15, 11, 0);
  struct TCase {
    const char* Name;
    const char* BaseTime;
    TBacktimingOptions Options;
    std::vector<TTimingEntry> Entries;
    QStringList Expected;
  };
  const TTimingEntry fiveMinutes{'D', 300}, hardNoon{'D', 60, timHard, "12:00:00"};
  const TCase cases[] = {
      {"hard with a gap, waiting",
       "11:50:00",
       {btoWaitHard},
       {fiveMinutes, hardNoon},
       {"11:50:00", "12:00:00 fixed wait underrun=300"}},
      {"hard with a gap, not waiting",
       "11:50:00",
       {},
       {fiveMinutes, hardNoon},
       {"11:50:00", "11:55:00 fixed underrun=300"}},
      {"hard cuts the item running into it; the one after overflows",
       "11:53:00",
       {btoWaitHard},
       {{'D', 600}, {'D', 60}, hardNoon},
       {"11:53:00", "12:03:00 overflow", "12:00:00 fixed wait"}},
      {"soft within its frame",
       "11:57:00",
       {btoWaitHard},
       {{'D', 360}, {'D', 60, timSoft, "12:00:00", 60}},
       {"11:57:00", "12:01:00 fixed"}},
      {"soft without a frame",
       "11:57:00",
       {btoWaitHard},
       {{'D', 360}, {'D', 60, timSoft, "12:00:00", 0}},
       {"11:57:00", "12:03:00 fixed"}},
      {"the anchor falls on the fixed time",
       "11:50:00",
       {btoWaitHard},
       {{'D', 300}, {'C', 60, timHard, "12:00:00", 0, 10}},
       {"11:50:00", "11:59:50 fixed wait underrun=290"}},
      {"a backtimed item ends at the fixed time",
       "11:50:00",
       {btoWaitHard},
       {{'D', 300}, {'D', 120, timBacktimed}, hardNoon},
       {"11:50:00", "11:58:00 fixed wait underrun=180", "12:00:00 wait"}},
      {"two items with one fixed time",
       "11:50:00",
       {btoWaitHard},
       {fiveMinutes, hardNoon, hardNoon},
       {"11:50:00", "12:00:00 wait overflow", "12:00:00 fixed wait underrun=300"}},
      {"a padded item is not timed",
       "11:50:00",
       {btoWaitHard},
       {fiveMinutes, {'C', 60, timNormal, nullptr, 0, 0, 2}, fiveMinutes},
       {"11:50:00", "-", "11:55:00"}},
      {"a stream breaks the time line until the next fixed time",
       "11:50:00",
       {btoWaitHard},
       {{'S', 300}, fiveMinutes, hardNoon, fiveMinutes},
       {"11:50:00", "- overflow", "12:00:00 fixed wait", "12:01:00"}},
      {"hourly: the nearest hour's minute",
       "11:50:00",
       {btoWaitHard},
       {fiveMinutes, {'D', 60, timHard, "00:05:00", 0, 0, 0, {pioHourlyFixTime}}},
       {"11:50:00", "12:05:00 fixed wait underrun=600"}},
  };
  for (const TCase& c : cases) {
    const Ref<TTimingTestPlaylist> playlist = Build(c.Entries, c.BaseTime, c.Options);
    EXPECT_EQ(DescribeAll(*playlist), c.Expected) << c.Name;
  }
}

TEST_F(PlaylistTiming, SumsEndAndNextFixedTime) {
  SetNow(2024, 1, 15, 11, 0);
  // Empty: the end is the base time as a date-time, or 0.
  const Ref<TTimingTestPlaylist> empty = Build({}, "10:00:00");
  EXPECT_EQ(empty->GetEndTime(), EncodeDateTime(2024, 1, 15, 10, 0));
  EXPECT_EQ(empty->GetNextFixedTime(), -1.0);
  EXPECT_EQ(Build({}, nullptr)->GetEndTime(), 0);

  const Ref<TTimingTestPlaylist> playlist =
      Build({{'D', 300}, {'D', 60, timHard, "12:00:00"}, {'C', 100, timNormal, nullptr, 0, 0, 2}, {'D', 30}},
            "11:50:00");
  EXPECT_EQ(playlist->GetNextFixedTime(), EncodeDateTime(2024, 1, 15, 12, 0));
  EXPECT_EQ(playlist->GetNextFixedTimeItem(), playlist->GetItem(1));
  EXPECT_EQ(playlist->GetEndTime(), EncodeDateTime(2024, 1, 15, 12, 1, 30));
  EXPECT_DOUBLE_EQ(playlist->GetRemainingDuration(), 3690);
  EXPECT_EQ(playlist->GetDuration(), 490);
  EXPECT_EQ(playlist->GetUnderrunCount(), 1);
  // The padded entry is offset by its padding from the sum above it and leaves the sum.
  EXPECT_EQ(playlist->GetMetadata(2)->GetCalculatedDuration(cdtOffset), 362);
  EXPECT_EQ(playlist->GetMetadata(3)->GetCalculatedDuration(cdtOffset), 360);

  // Without a base time the entries are timed from 0 and are not on the wall clock.
  const Ref<TTimingTestPlaylist> offsets = Build({{'D', 300}, {'D', 60}}, nullptr);
  EXPECT_EQ(offsets->GetStartTime(0, sttCalculated), 0);
  EXPECT_DOUBLE_EQ(offsets->GetStartTime(1, sttCalculated) * kSecsPerDay, 300);
  EXPECT_FALSE(offsets->GetMetadata(1)->GetStatusFlags().Contains(pisfRealtime));
  EXPECT_DOUBLE_EQ(offsets->GetRemainingDuration(), 360);

  // A stream with nothing fixed after it leaves the end unknown.
  const Ref<TTimingTestPlaylist> broken = Build({{'S', 300}, {'D', 60}}, "11:50:00");
  EXPECT_EQ(broken->GetEndTime(), -1.0);
  EXPECT_EQ(broken->GetRemainingDuration(), -1.0);
}

TEST_F(PlaylistTiming, TheBaseTimeIsTheNearestOccurrence) {
  SetNow(2024, 1, 15, 23, 0);
  EXPECT_EQ(Build({}, "10:00:00")->GetBacktimingBaseTime(), EncodeDateTime(2024, 1, 16, 10, 0));
  SetNow(2024, 1, 15, 21, 59);
  EXPECT_EQ(Build({}, "10:00:00")->GetBacktimingBaseTime(), EncodeDateTime(2024, 1, 15, 10, 0));

  EXPECT_EQ(NearestTimeOfDay(EncodeDateTime(2024, 1, 15, 12, 0), Time("00:00:00")),
            EncodeDateTime(2024, 1, 16, 0, 0));
  // An hourly fixed time is the nearest one, also when the reference lies past it in its hour.
  EXPECT_EQ(NearestMinuteOfHour(EncodeDateTime(2024, 1, 15, 10, 50), Time("00:05:00")),
            EncodeDateTime(2024, 1, 15, 11, 5));
  EXPECT_EQ(NearestMinuteOfHour(EncodeDateTime(2024, 1, 15, 10, 10), Time("00:50:00")),
            EncodeDateTime(2024, 1, 15, 9, 50));
  EXPECT_EQ(NearestMinuteOfHour(EncodeDateTime(2024, 1, 15, 10, 0), Time("00:30:00")),
            EncodeDateTime(2024, 1, 15, 10, 30));
}

TEST_F(PlaylistTiming, PlayingAndBreakEntries) {
  SetNow(2024, 1, 15, 11, 0);
  const Ref<TTimingTestPlaylist> playlist =
      Build({{'D', 60}, {'B'}, {'C', 300}, {'D', 120}, {'D', 60, timHard, "11:10:00"}}, "11:00:00",
            {btoWaitHard, btoLiveRemaining});
  EXPECT_EQ(playlist->GetStartTime(0, sttSinceLastBreak), -1.0);
  EXPECT_EQ(playlist->GetStartTime(1, sttSinceLastBreak), -1.0);
  EXPECT_DOUBLE_EQ(playlist->GetStartTime(3, sttSinceLastBreak) * kSecsPerDay, 300);

  // The cueable entry plays since 11:02 from 100 s in: it ends at 11:05:20.
  playlist->PlayingIndex = 2;
  playlist->StartPosition = 100;
  playlist->BeginUpdate();
  playlist->GetMetadata(2)->SetState(pisPlaying);
  playlist->GetMetadata(2)->SetStartTime(sttStarted, EncodeDateTime(2024, 1, 15, 11, 2));
  playlist->EndUpdate();
  EXPECT_EQ(DescribeAll(*playlist),
            (QStringList{"11:00:00 overflow", "11:01:00 overflow", "11:02:00", "11:05:20",
                         "11:10:00 fixed wait underrun=160"}));
  EXPECT_EQ(playlist->GetMetadata(2)->GetCalculatedDuration(cdtRemaining), 200);
}

TEST_F(PlaylistTiming, EntriesThatGiveWayKeepTheirPlaceOutsideABackTimedBlock) {
  SetNow(2024, 1, 15, 11, 0);
  // The backtimed entry ends where the block of the later hard item begins; the earlier hard item
  // with the same time gives way without pushing the later one past its fixed time.
  const Ref<TTimingTestPlaylist> playlist =
      Build({{'D', 600}, {'D', 300, timBacktimed}, {'D', 60, timHard, "12:00:00"}, {'D', 60, timHard, "12:00:00"}},
            "11:00:00");
  EXPECT_EQ(DescribeAll(*playlist),
            (QStringList{"11:00:00", "11:55:00 fixed wait underrun=2700", "12:00:00 wait overflow", "12:00:00 wait"}));
}

TEST_F(PlaylistTiming, WallClockAcrossDaylightSavingChanges) {
  TTimeZoneScope zone("Europe/Berlin");
  // Spring forward: two hours after 01:00 it is 04:00, so the fixed time follows without a gap.
  SetNow(2024, 3, 31, 0, 30);
  const Ref<TTimingTestPlaylist> spring =
      Build({{'D', 3600}, {'D', 3600}, {'D', 60, timHard, "04:00:00"}}, "01:00:00");
  EXPECT_EQ(DescribeAll(*spring), (QStringList{"01:00:00", "03:00:00", "04:00:00 fixed wait"}));
  EXPECT_EQ(spring->GetEndTime(), EncodeDateTime(2024, 3, 31, 4, 1));

  // Fall back: two hours after 01:00 it is 02:00 for the second time, an hour before 03:00.
  SetNow(2024, 10, 27, 0, 30);
  const Ref<TTimingTestPlaylist> autumn =
      Build({{'D', 3600}, {'D', 3600}, {'D', 60, timHard, "03:00:00"}}, "01:00:00");
  EXPECT_EQ(DescribeAll(*autumn), (QStringList{"01:00:00", "02:00:00", "03:00:00 fixed wait underrun=3600"}));
  EXPECT_DOUBLE_EQ(autumn->GetRemainingDuration(), 3.5 * 3600 + 60);

  // Across midnight the fixed time is the next day's.
  SetNow(2024, 3, 30, 23, 0);
  const Ref<TTimingTestPlaylist> night = Build({{'D', 3600}, {'D', 60, timHard, "00:30:00"}}, "23:10:00");
  EXPECT_EQ(night->GetNextFixedTime(), EncodeDateTime(2024, 3, 31, 0, 30));
}

TEST_F(PlaylistTiming, BalanceFixTimesFloatsEntriesIntoGapsAndOutOfOverflows) {
  SetNow(2024, 1, 15, 11, 0);
  const Ref<TTimingTestPlaylist> gaps =
      Build({{'D', 600}, {'D', 60, timHard, "11:20:00"}, {'D', 300}, {'D', 300}}, "11:00:00");
  gaps->BalanceFixTimes();
  EXPECT_EQ(Titles(*gaps), "1 3 4 2");
  EXPECT_EQ(gaps->GetUnderrunCount(), 0);

  const Ref<TTimingTestPlaylist> overflows =
      Build({{'D', 600}, {'D', 600}, {'D', 600}, {'D', 60, timHard, "11:15:00"}, {'D', 600}}, "11:00:00");
  overflows->BalanceFixTimes();
  EXPECT_EQ(Titles(*overflows), "1 2 4 5 3");

  // Inside an update that goes on, the entries hold the times of the last pass when it returns.
  const Ref<TTimingTestPlaylist> inside =
      Build({{'D', 600}, {'D', 60, timHard, "11:20:00"}, {'D', 300}, {'D', 300}}, "11:00:00");
  {
    TUpdateGuard guard(*inside);
    inside->BalanceFixTimes();
    EXPECT_EQ(DescribeAll(*inside), (QStringList{"11:00:00", "11:10:00", "11:15:00", "11:20:00 fixed wait"}));
  }

  // An entry that must not float ends the search.
  const Ref<TTimingTestPlaylist> fenced =
      Build({{'D', 600}, {'D', 60, timHard, "11:20:00"}, {'D', 300}, {'D', 300}}, "11:00:00");
  fenced->GetItem(2)->SetOptions({pioPreventFloat});
  fenced->BalanceFixTimes();
  EXPECT_EQ(Titles(*fenced), "1 2 3 4");
}

// The pass reads an item or a metadata object again only after it opened or closed an update, so
// every way of changing an entry must reach the very next pass.
TEST_F(PlaylistTiming, EveryChangeOfAnEntryReachesTheNextPass) {
  SetNow(2024, 1, 15, 11, 0);
  const Ref<TTimingTestPlaylist> playlist =
      Build({{'C', 600}, {'D', 600}, {'D', 60, timHard, "11:30:00"}}, "11:00:00");
  const Ref<IPlaylistItem> first = playlist->GetItem(0), second = playlist->GetItem(1), fixed = playlist->GetItem(2);
  ASSERT_EQ(TimesAfter(*playlist), (QStringList{"11:00:00", "11:10:00", "11:30:00 fixed wait underrun=600"}));

  EXPECT_EQ(TimesAfter(*playlist, [&] { first->SetDuration(900); }),
            (QStringList{"11:00:00", "11:15:00", "11:30:00 fixed wait underrun=300"}));
  EXPECT_EQ(TimesAfter(*playlist, [&] { fixed->SetFixTime(Time("11:40:00")); }),
            (QStringList{"11:00:00", "11:15:00", "11:40:00 fixed wait underrun=900"}));

  // An update of the item that stays open across passes: each pass sees the item as it is then.
  first->BeginUpdate();
  EXPECT_EQ(TimesAfter(*playlist, [&] { first->SetCuePosition(ptCueIn, 300); })[1], "11:10:00");
  EXPECT_EQ(TimesAfter(*playlist, [&] { first->SetCuePosition(ptCueIn, 600); })[1], "11:05:00");
  first->EndUpdate();

  // A computed time written over by hand is computed again; a new state counts at once.
  EXPECT_EQ(TimesAfter(*playlist, [&] { playlist->GetMetadata(1)->SetStartTime(sttCalculated, Time("09:00:00")); })[1],
            "11:05:00");
  EXPECT_EQ(TimesAfter(*playlist, [&] { playlist->GetMetadata(0)->SetState(pisSkipped); }),
            (QStringList{"-", "11:00:00", "11:40:00 fixed wait underrun=1800"}));

  // A later entry's step changes an earlier entry whose own times stay: a fixed time it would start
  // after, and two fixed times alike.
  EXPECT_EQ(TimesAfter(*playlist, [&] { fixed->SetFixTime(Time("10:58:00")); }),
            (QStringList{"-", "11:00:00 overflow", "10:58:00 fixed wait"}));
  EXPECT_EQ(TimesAfter(*playlist,
                       [&] {
                         fixed->SetFixTime(Time("11:05:00"));
                         second->SetTiming(timHard);
                         second->SetFixTime(Time("11:05:00"));
                       }),
            (QStringList{"-", "11:05:00 wait overflow", "11:05:00 fixed wait underrun=300"}));
}

// A view need not read every entry's underrun after a change: the change message lists the items
// whose underrun the pass changed, and lists nothing where more changed than it lists.
TEST_F(PlaylistTiming, ChangeMessagesListTheItemsWhoseUnderrunChanged) {
  SetNow(2024, 1, 15, 11, 0);
  const Ref<TTimingTestPlaylist> playlist =
      Build({{'D', 300}, {'D', 60, timHard, "12:00:00"}, {'D', 30}, {'D', 60, timHard, "12:10:00"}}, "11:50:00");
  const Ref<IPlaylistItem> first = playlist->GetItem(0), gap = playlist->GetItem(1), between = playlist->GetItem(2),
                           last = playlist->GetItem(3);
  ASSERT_EQ(DescribeAll(*playlist), (QStringList{"11:50:00", "12:00:00 fixed wait underrun=300", "12:01:00",
                                                 "12:10:00 fixed wait underrun=510"}));
  TRecordingObserver messages(Instance());
  playlist->AddObserver(messages.Handle());
  // The items listed by the change messages of an edit, or "unlisted".
  const auto listed = [&] {
    EXPECT_TRUE(WaitUntilMessagesIdle());
    std::set<std::int64_t> items;
    bool unlisted = false;
    for (const TRecordedMessage& message : messages.Messages()) {
      if (message.MessageType != u"PLAYLIST_CHANGE") continue;
      if (message.Data.size() <= kPlaylistChangeUnderrunsDatum) {
        unlisted = true;
        continue;
      }
      for (const qint64 item : message.Data[kPlaylistChangeUnderrunsDatum].value<TPlaylistItemIDs>()) items.insert(item);
    }
    messages.Clear();
    return unlisted ? std::optional<std::set<std::int64_t>>() : items;
  };
  const auto ids = [](std::initializer_list<Ref<IPlaylistItem>> iItems) {
    std::set<std::int64_t> result;
    for (const Ref<IPlaylistItem>& item : iItems) result.insert(item->GetObjectID());
    return std::optional<std::set<std::int64_t>>(result);
  };
  struct TCase {
    const char* Edit;
    std::function<void()> Apply;
    std::optional<std::set<std::int64_t>> Listed;
  };
  const TCase cases[] = {
      {"the first item longer", [&] { first->SetDuration(400); }, ids({gap})},
      {"the item after the gap longer", [&] { between->SetDuration(40); }, ids({last})},
      {"a title", [&] { first->SetTitle("Morning"); }, ids({})},
      {"the item between the gaps removed", [&] { playlist->Remove(between); }, ids({last})},
      {"the first fixed time later", [&] { gap->SetFixTime(Time("12:02:00")); }, ids({gap, last})},
      {"the last fixed item moved to the front", [&] { playlist->Move(2, 0); }, ids({last, gap})},
      {"cleared", [&] { playlist->Clear(); }, ids({})},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Edit);
    test.Apply();
    EXPECT_EQ(listed(), test.Listed);
  }

  // Entries whose underrun the first pass gives, all added in one update.
  for (const int count : {kPlaylistChangeUnderrunsListed, kPlaylistChangeUnderrunsListed + 1}) {
    SCOPED_TRACE(count);
    {
      TUpdateGuard guard(*playlist);
      playlist->Clear();
      for (int i = 0; i < count; ++i) {
        const Ref<IPlaylistItem> item = Dummy(QString::number(i), 10);
        item->SetTiming(timHard);
        item->SetFixTime(Time("12:00:00") + i * 60.0 / kSecsPerDay);
        playlist->Add(item);
      }
    }
    const std::optional<std::set<std::int64_t>> told = listed();
    EXPECT_EQ(told.has_value(), count <= kPlaylistChangeUnderrunsListed);
    EXPECT_EQ(told.value_or(std::set<std::int64_t>()).size(), told ? std::size_t(count) : 0u);
  }
}

// Items of a playlist that does not own them keep their own locks: they report to the playlist
// while they are in it, once per entry, and may outlive it.
TEST_F(PlaylistTiming, ItemsReportToAPlaylistThatDoesNotOwnThemWhileTheyAreInIt) {
  SetNow(2024, 1, 15, 11, 0);
  Ref<TTimingTestPlaylist> playlist = MakeRef<TTimingTestPlaylist>(Instance(), false);
  playlist->SetBaseTime(Time("11:00:00"));
  const Ref<IPlaylistItem> once = Dummy("1", 600), twice = Dummy("2", 600);
  playlist->Add(once);
  playlist->Add(twice);
  playlist->Add(twice);
  once->SetDuration(300);
  twice->SetDuration(120);
  EXPECT_EQ(TimesAfter(*playlist), (QStringList{"11:00:00", "11:05:00", "11:07:00"}));

  playlist->Delete(1);
  twice->SetDuration(60);
  EXPECT_EQ(TimesAfter(*playlist), (QStringList{"11:00:00", "11:05:00"}));
  playlist->Delete(0);
  once->SetDuration(30);
  EXPECT_EQ(TimesAfter(*playlist), (QStringList{"11:00:00"}));

  playlist = nullptr;
  twice->SetDuration(30);
  EXPECT_EQ(twice->GetDuration(), 30);
}

TEST_F(PlaylistTiming, SkipToTimeDropsWhatIsOverAndCuesIntoTheCurrentItem) {
  SetNow(2024, 1, 15, 11, 0);
  const Ref<TTimingTestPlaylist> playlist = Build({{'D', 600}, {'D', 600}, {'C', 600}, {'D', 600}}, "11:00:00");
  playlist->SkipToTime(EncodeDateTime(2024, 1, 15, 11, 25));
  EXPECT_EQ(Titles(*playlist), "3 4");
  EXPECT_DOUBLE_EQ(playlist->GetItem(0)->GetCuePosition(ptCueIn), 300);

  // Entries without a calculated start (after a stream) take no part.
  const Ref<TTimingTestPlaylist> broken = Build({{'D', 600}, {'S', 600}, {'D', 600}}, "11:00:00");
  broken->SkipToTime(EncodeDateTime(2024, 1, 15, 11, 15));
  EXPECT_EQ(broken->GetCount(), 2);
  EXPECT_EQ(broken->GetItem(1)->GetTitle(), "3");

  const Ref<TTimingTestPlaylist> early = Build({{'D', 600}, {'D', 600}}, "11:00:00");
  early->SkipToTime(EncodeDateTime(2024, 1, 15, 10, 0));
  EXPECT_EQ(early->GetCount(), 2);
}
