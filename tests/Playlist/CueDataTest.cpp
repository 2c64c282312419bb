/*
 * These tests drive the cue list of a playlist item through its three ways in: cue sheets,
 * Audition marker lists and XML. Each test writes a small file or XML text, loads it into a fresh
 * list and reads the markers back by index. They pin down which input lines become a marker, how
 * times and names are taken apart, and what remains in the list when a load fails. The last test
 * puts a list inside an item and follows a change from the marker up to the item's observers.
 */
#include "TPlaylistTest.h"

#include "Playlist/IActionList.h"
#include "Playlist/TActionsCueDataItem.h"
#include "Playlist/TCueData.h"
#include "Playlist/TTrackCueDataItem.h"
#include "Classes/Base/EConvertError.h"
#include "Classes/Formats/EFormatError.h"
#include "Classes/Formats/ISXMLDocument.h"

#include <QFile>

#include <gtest/gtest.h>

class CueData : public TPlaylistTest {
protected:
  // The QFile closes when it goes out of scope, so the content is on disk before the caller hands
  // the returned path to a loader.
  QString WriteFile(const QString& iName, const QByteArray& iContent) {
    const QString path = TempPath(iName);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(iContent);
    return path;
  }
  Ref<TCueData> NewList() { return MakeRef<TCueData>(Instance()); }
  // The callers dereference the result at once, so the index must belong to a track marker; an
  // action list entry has a different interface.
  Ref<ITrackCueDataItem> Track(const Ref<TCueData>& iList, int iIndex) {
    return Supports<ITrackCueDataItem>(iList->GetItem(iIndex));
  }
};

TEST_F(CueData, CueSheetTracksBecomeTrackMarkers) {
  const Ref<TCueData> list = NewList();
  TRecordingObserver changes(Instance());
  list->AddObserver(changes.Handle());
  list->LoadFromCueSheet(WriteFile("show.cue",
                                   "TITLE \"Disc\"\r\n"
                                   "PERFORMER \"Disc artist\"\r\n"
                                   "FILE \"show.wav\" WAVE\r\n"
                                   "  TRACK 01 AUDIO\r\n"
                                   "    TITLE \"Opening\"\r\n"
                                   "    PERFORMER \"Band\"\r\n"
                                   "    REM FILENAME \"open.wav\"\r\n"
                                   "    REM ID \"4711\"\r\n"
                                   "    INDEX 00 00:00:00\r\n"
                                   "    INDEX 01 00:02:00\r\n"
                                   "  TRACK  02 AUDIO\r\n"
                                   "    TITLE \"Not a track\"\r\n"
                                   "  TRACK 03 MODE1/2352\r\n"
                                   "    INDEX 01 01:00:00\r\n"
                                   "  TRACK 04 AUDIO\r\n"
                                   "    TITLE \"Closing\"\r\n"
                                   "    INDEX 01 03:25:37\r\n"));
  ASSERT_EQ(list->GetCount(), 2);
  // The second line of a track with two blanks and the data track belong to the first marker.
  EXPECT_EQ(Track(list, 0)->GetTitle(), "Not a track");
  EXPECT_EQ(Track(list, 0)->GetArtist(), "Band");
  // The name comes from the REM FILENAME line inside the track, not from the FILE line above,
  // which says show.wav.
  EXPECT_EQ(Track(list, 0)->GetFilename(), "open.wav");
  EXPECT_EQ(Track(list, 0)->GetDatabaseID(), "4711");
  // The data track's INDEX 01 of 01:00:00 replaces the 00:02:00 of track 01, as no new marker was
  // begun in between: one minute is 60 seconds.
  EXPECT_DOUBLE_EQ(Track(list, 0)->GetPosition(), 60);
  EXPECT_EQ(Track(list, 1)->GetTitle(), "Closing");
  // The last field of a cue sheet time counts frames of 1/75 second: 3 * 60 + 25 + 37 / 75 =
  // 205.49333.
  EXPECT_NEAR(Track(list, 1)->GetPosition(), 205.49333, 1e-5);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  // Two markers were added, but observers hear of the load once. The message travels through a
  // queue, hence the wait before it.
  EXPECT_EQ(changes.MessageTypes(), std::vector<QString>{"LIST_CHANGE"});

  // Title and performer ahead of any TRACK line make no marker. The count of 0 also shows that a
  // load replaces the two markers from before instead of adding to them.
  list->LoadFromCueSheet(WriteFile("disc.cue", "TITLE \"Only the disc\"\nPERFORMER \"X\"\n"));
  EXPECT_EQ(list->GetCount(), 0);
}

TEST_F(CueData, UnreadableFilesLeaveTheListAsItWas) {
  const Ref<TCueData> list = NewList();
  // One marker is put in first, so that an untouched list (count 1) can be told from an emptied
  // one (count 0).
  list->Add(MakeRef<TTrackCueDataItem>(Instance(), 1.0));
  EXPECT_THROW(list->LoadFromCueSheet(TempPath("missing.cue")), EFileError);
  EXPECT_THROW(list->LoadFromAuditionCSV(TempPath("missing.csv")), EFileError);
  // A marker list with fewer than two lines is no marker list.
  list->LoadFromAuditionCSV(WriteFile("short.csv", "Name\tStart\n"));
  EXPECT_EQ(list->GetCount(), 1);
  // The first heading must be Name. This file has enough lines to count as a marker list, so the
  // load gets further than with short.csv: it throws, and the marker from before is gone by then.
  EXPECT_THROW(list->LoadFromAuditionCSV(WriteFile("bad.csv", "Marker\tStart\nA\t0:01.000\n")), EFileError);
  EXPECT_EQ(list->GetCount(), 0);
}

TEST_F(CueData, AuditionMarkersGiveTheirStartAndArtistAndTitle) {
  const Ref<TCueData> list = NewList();
  // Nine lines follow the heading and six become markers. The last three are skipped without an
  // error: an empty time, a time without decimals and a line with a single field. The first line
  // shows that hours are optional in the other times, and that a title ends at the tilde.
  list->LoadFromAuditionCSV(WriteFile("markers.csv",
                                      "Name\tStart\tDuration\tTime Format\tType\tDescription\n"
                                      "Band -- Song~radio edit\t1:02:03.500\t0:00.000\tdecimal\tCue\t\n"
                                      "Band  --  Other\t0:10.250\n"
                                      "Solo - Tune\t0:20.000\n"
                                      "12 (Artist) 07? Title\t0:30.000\n"
                                      "3 (Artist) 07 Title\t0:31.000\n"
                                      "Just a name\t0:40.000\n"
                                      "no time\t\n"
                                      "bad time\t0:40\n"
                                      "one field\n"));
  struct TExpected {
    TTimeValue Position;
    const char* Artist;
    const char* Title;
  };
  // 1:02:03.500 is 3600 + 2 * 60 + 3.5 = 3723.5. With two blanks on either side of the dashes the
  // artist keeps one of them, while the title loses both. Numbers around an artist in parentheses
  // are dropped, with or without the question mark, and a name without a separator is all title.
  const TExpected expected[] = {{3723.5, "Band", "Song"}, {10.25, "Band ", "Other"}, {20, "Solo", "Tune"},
                                {30, "Artist", "Title"},  {31, "Artist", "Title"},   {40, "", "Just a name"}};
  // The loop below uses the list's count to index the expected array, so a differing count has to
  // end the test here.
  ASSERT_EQ(list->GetCount(), static_cast<int>(std::size(expected)));
  for (int i = 0; i < list->GetCount(); ++i) {
    EXPECT_DOUBLE_EQ(Track(list, i)->GetPosition(), expected[i].Position) << i;
    EXPECT_EQ(Track(list, i)->GetArtist(), expected[i].Artist) << i;
    EXPECT_EQ(Track(list, i)->GetTitle(), expected[i].Title) << i;
  }
  // A start beyond a time of day fails the import; the markers before it stay.
  EXPECT_THROW(list->LoadFromAuditionCSV(
                   WriteFile("late.csv", "Name\tStart\nA\t0:01.000\nB\t75:00.000\nC\t0:02.000\n")),
               EConvertError);
  // What is left is A: the six markers of the first import were replaced, B threw, and C behind it
  // was not added.
  EXPECT_EQ(list->GetCount(), 1);
}

TEST_F(CueData, MarkersDescribeThemselves) {
  const Ref<TTrackCueDataItem> track = MakeRef<TTrackCueDataItem>(Instance());
  EXPECT_EQ(track->GetDescription(), "Track Marker");
  // Artist and title are joined by a dash when both are set; with one of them missing the other
  // stands alone, without a stray separator.
  EXPECT_EQ(track->GetParameters(), "");
  track->SetArtist("Band");
  EXPECT_EQ(track->GetParameters(), "Band");
  track->SetTitle("Song");
  EXPECT_EQ(track->GetParameters(), "Band - Song");
  track->SetArtist({});
  EXPECT_EQ(track->GetParameters(), "Song");
  const Ref<TActionsCueDataItem> actions = MakeRef<TActionsCueDataItem>(Instance());
  EXPECT_EQ(actions->GetDescription(), "Action List");
  // Both calls must give the same list, otherwise actions added through one reference would be
  // missing from the next.
  EXPECT_TRUE(actions->GetActions() == actions->GetActions());
}

TEST_F(CueData, StoredListsSkipTheCuePositionsOfTheOlderForm) {
  const Ref<TCueData> list = NewList();
  list->LoadFromXML(
      CreateXMLDocFromXML(R"(<CueData><CueDataItem Class="Marker" Type="CueIn" Position="1.000"/>
      <CueDataItem Class="Track" Position="2.500"><Artist>A</Artist></CueDataItem>
      <CueDataItem Class="Actions"/></CueData>)")
          ->GetDocumentElement());
  // Of the three elements the one with class Marker is passed over, so the track moves up to index
  // 0. The action list loads although it has no position.
  ASSERT_EQ(list->GetCount(), 2);
  EXPECT_DOUBLE_EQ(list->GetItem(0)->GetPosition(), 2.5);
  EXPECT_TRUE(Supports<IActionsCueDataItem>(list->GetItem(1)));
  // A class the list does not know fails the load; it is not skipped the way the older Marker
  // elements are.
  EXPECT_THROW(
      list->LoadFromXML(
          CreateXMLDocFromXML(R"(<CueData><CueDataItem Class="Laser"/></CueData>)")->GetDocumentElement()),
      Exception);
}

TEST_F(CueData, AChangedMarkerChangesItsItem) {
  const Ref<TTestCueableItem> item = MakeRef<TTestCueableItem>(Instance());
  const Ref<TTrackCueDataItem> marker = MakeRef<TTrackCueDataItem>(Instance());
  // The marker goes in before Observe, so adding it does not show up among the recorded changes.
  item->GetCueData()->Add(marker);
  Observe(item);
  marker->SetTitle("Renamed");
  // The marker knows nothing of the test's observer: its change passes through the cue data to the
  // item, which reports it as a change of its cue data.
  EXPECT_EQ(ItemChanges(), std::vector<std::uint32_t>{cdPICueData});
  item->GetCueData()->Clear();
  // One entry again and not two, so ItemChanges hands out what came in since the previous call.
  EXPECT_EQ(ItemChanges(), std::vector<std::uint32_t>{cdPICueData});
}
