/*
 * Tests importers whose files need more than one line at a time: line logs with a companion file,
 * XML shows, logs read through a configured map, and entries spread over several lines. Settings
 * and companion files are written first, then Load runs the importer, and Describe checks titles
 * and order before single items are looked at in detail. FilenameOf and PointsOf reduce an item to
 * values that can be compared directly. Failing imports are checked by the exact text of their
 * exception.
 */
#include "TImportProTest.h"

#include "Playlist/IEnvelope.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/IPlaylistItemKinds.h"
#include "Playlist/IContainerPlaylistItem.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/IDatabaseList.h"

#include <QDir>

#include <algorithm>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// An item without a file gives an empty string, so a comparison with a path fails plainly and
// AsFile is not used on it.
QString FilenameOf(const Ref<IPlaylistItem>& iItem) {
  return iItem->IsFile() ? iItem->AsFile()->GetFilename() : QString();
}

// The envelope's points as (position, level), in order of position and level.
std::vector<std::pair<double, float>> PointsOf(const Ref<IPlaylistItem>& iItem) {
  const Ref<IEnvelope> envelope = iItem->GetVolumeEnvelope();
  std::vector<std::pair<double, float>> points;
  for (int i = 0; i < envelope->GetCount(); ++i)
    points.emplace_back(envelope->GetPosition(i), envelope->GetValue(i));
  // Pairs sort by position first and level second, so of two points at 0 the one with -999 comes
  // before the one with -10. The order in which the envelope itself holds them is not tested.
  std::sort(points.begin(), points.end());
  return points;
}

}  // namespace

class WholeFileImporters : public TImportProTest {};

// Top of hour, music in both forms (the music folder of a Windows machine mapped here), a jingle and
// a line of no form; containers of the companion file go before the first item that starts after
// them: before every item, between two, and after the end.
TEST_F(WholeFileImporters, ZillenbillerLinesAndTheContainersOfTheCompanionFile) {
  const Ref<IConfiguration> config = Instance()->GetConfig();
  config->WriteString("Trevalon", "Zillenbiller", "MusicFolder", "M:\\Music");
  config->WriteInteger("Trevalon", "Zillenbiller", "TOHDuration", 120);
  // From1 must match the importer's music folder: the line's 0001-02 becomes M:\Music\0001\02.mp3,
  // and the map turns that into music/0001/02.mp3 in the temporary folder.
  config->WriteString("Trevalon", "PathMap", "From1", "M:\\Music");
  config->WriteString("Trevalon", "PathMap", "To1", TempPath("music"));
  QDir().mkpath(TempPath("music/0001"));
  WriteTempFile("music/0001/02.mp3", "");
  // The companion shares the base name "day" and must exist before Load reads day.pl1. Its spot
  // lines have fixed columns: 10 characters for the number, 15 for the title, 11 blanks, then the
  // path at offset 36. A blank line ends a container, so the orphan line belongs to none and
  // appears nowhere in the result.
  WriteTempFile(
      "day.sa1",
      QByteArray("13:59 Early spots  00:30\n") + "0001      " + QByteArray("Spot One").leftJustified(15) +
          QByteArray(11, ' ') + "/spots/one.wav\n\n" + "14:01 Inner spots  00:30\n" + "0002      " +
          QByteArray("Spot Two").leftJustified(15) + QByteArray(11, ' ') + "/spots/two.wav\n" + "0003      " +
          QByteArray("Spot Three").leftJustified(15) + QByteArray(11, ' ') + "/spots/three.wav\n\n" +
          "orphan line outside a container\n" + "23:00 Late spots  00:30\n");
  const Ref<IPlaylist> playlist =
      Load("Zillenbiller", "day.pl1",
           QByteArray("14:00:00M---\n") +
               "14:02:00D-M-0001-02\t<03:30>\t\t12\t(00:01:50 - 03:20:25)\tArtist A\tTitle A\n" +
               "14:05:30D-M-0003-04 <02:00>  08\t(00:00:00 - 01:55:00)  " +
               QByteArray("Artist B").leftJustified(20) + " Title B\n" +
               "14:07:30J-B  <00:10>  02  (00:00:00 - 00:09:50)  C:\\Jingles\\j1.wav\n" + "garbage line\n");
  // Five lines and three containers make eight entries. 13:59 goes before the line of 14:00:00,
  // 14:01 before that of 14:02:00, and 23:00 is later than every start and goes to the end. The
  // garbage line has no time and keeps its place.
  EXPECT_EQ(Describe(playlist),
            (QStringList{"Early spots S 13:59:00", "Top of the hour H 14:00:00", "Inner spots S 14:01:00",
                         "Title A", "Title B", "j1", "garbage line", "Late spots S 23:00:00"}));
  // The checks below reach up to index 7, so a shorter playlist has to stop the test here.
  ASSERT_EQ(playlist->GetCount(), 8);
  const Ref<IPlaylistItem> top = playlist->GetItem(1);
  EXPECT_EQ(top->GetArtist(), "14:00:00");
  // The length comes from the TOHDuration setting, as the line itself names none.
  EXPECT_EQ(top->GetDuration(), 120);
  // The colour tells kinds of entry apart: 65280 here, 65535 for the jingle and 255 for a
  // container.
  EXPECT_EQ(top->GetColor(), 65280);

  const Ref<IPlaylistItem> music = playlist->GetItem(3);
  EXPECT_EQ(FilenameOf(music), TempPath("music/0001/02.mp3"));
  EXPECT_EQ(music->GetArtist(), "Artist A");
  EXPECT_EQ(music->GetDuration(), 210);
  EXPECT_EQ(music->GetCuePosition(ptRamp1), 12);
  // The last part of these times counts hundredths of a second: 00:01:50 is 1 + 50/100 = 1.5, and
  // 03:20:25 is 200 + 25/100 = 200.25. The length <03:30> has no such part and is 210 seconds.
  EXPECT_DOUBLE_EQ(music->GetCuePosition(ptCueIn), 1.5);
  EXPECT_DOUBLE_EQ(music->GetCuePosition(ptFadeOut), 200.25);
  // This line uses spaces instead of tabs and pads the artist to 20 characters; the single space
  // inside "Artist B" must not split the name.
  EXPECT_EQ(playlist->GetItem(4)->GetArtist(), "Artist B");
  // No such file was written, so the mapped path is given whether or not the file exists.
  EXPECT_EQ(FilenameOf(playlist->GetItem(4)), TempPath("music/0003/04.mp3"));
  const Ref<IPlaylistItem> jingle = playlist->GetItem(5);
  EXPECT_EQ(jingle->GetColor(), 65535);
  EXPECT_EQ(jingle->GetDuration(), 10);
  EXPECT_DOUBLE_EQ(jingle->GetCuePosition(ptFadeOut), 9.5);
  // A line of no known form is kept with its whole text as title and "?" as artist, so nothing of
  // the log is lost.
  EXPECT_EQ(playlist->GetItem(6)->GetArtist(), "?");

  const Ref<IContainerPlaylistItem> inner = Supports<IContainerPlaylistItem>(playlist->GetItem(2));
  ASSERT_TRUE(inner);
  EXPECT_EQ(playlist->GetItem(2)->GetColor(), 255);
  const Ref<IPlaylist> spots = inner->GetPlaylist();
  ASSERT_EQ(spots->GetCount(), 2);
  EXPECT_EQ(spots->GetItem(0)->GetTitle(), "Spot Two");
  EXPECT_EQ(FilenameOf(spots->GetItem(1)), "/spots/three.wav");
  // A container without spot lines stays in the playlist and holds an empty one.
  EXPECT_EQ(Supports<IContainerPlaylistItem>(playlist->GetItem(7))->GetPlaylist()->GetCount(), 0);
}

// Both forms of show file: times in milliseconds (the fades too), the first file name given, class
// to item type; tracks above 999 are left out; an unknown root element ends the import.
TEST_F(WholeFileImporters, DigASShowsInBothForms) {
  const Ref<IPlaylist> show = Load(
      "DigASImport", "show.xml",
      "<Show><Track><Number>1</Number>"
      "<Element><MediaType>Audio</MediaType><Title>Song</Title><Class>Music</Class><File_Filename0/>"
      "<File_Filename3>/audio/song.wav</File_Filename3><Music_Performer>Band</Music_Performer>"
      "<Time_Duration>200000</Time_Duration><Fade_MarkIn>1000</Fade_MarkIn><Fade_MarkOut>190000</"
      "Fade_MarkOut>"
      "<Fade_FadeIn>2000</Fade_FadeIn><Fade_FadeOut>5000</Fade_FadeOut><Fade_LinkOut>3000</Fade_LinkOut>"
      "<Fade_Intro>15000</Fade_Intro><Fade_Gain>-1,5</Fade_Gain></Element>"
      "<Element><MediaType>Audio</MediaType><Title>Ad</Title><Class>Commercial</Class>"
      "<File_Filename0>/audio/ad.wav</File_Filename0><Time_Duration>30000</Time_Duration>"
      "<Fade_FadeOut>2000</Fade_FadeOut><Fade_MarkIn>soon</Fade_MarkIn><Fade_Gain>loud</Fade_Gain></Element>"
      "<Element><MediaType>Text</MediaType><Title>Note</Title><Class>Other</Class>"
      "<Time_Duration>5000</Time_Duration></Element></Track>"
      "<Track><Number>1000</Number><Element><MediaType>Audio</MediaType><Title>Skipped</Title></Element></"
      "Track>"
      "<Track><Element><MediaType>Text</MediaType><Title>Unnumbered</Title><Class>Cart</Class></Element></"
      "Track>"
      "</Show>");
  // Track 1000 is above the limit and drops out, while the track without a number is kept.
  EXPECT_EQ(Describe(show), (QStringList{"Song", "Ad", "Note", "Unnumbered"}));
  ASSERT_EQ(show->GetCount(), 4);
  const Ref<IPlaylistItem> song = show->GetItem(0);
  // File_Filename0 is present but empty, so the search goes on to File_Filename3.
  EXPECT_EQ(FilenameOf(song), "/audio/song.wav");
  EXPECT_EQ(song->GetArtist(), "Band");
  EXPECT_EQ(song->GetItemType(), pitMusic);
  EXPECT_EQ(song->GetDuration(), 200);
  EXPECT_EQ(song->GetCuePosition(ptCueIn), 1);
  EXPECT_EQ(song->GetCuePosition(ptCueOut), 190);
  // Fades are lengths, counted from the marks: fade in 1 + 2 = 3, fade out 190 - 5 = 185, link out
  // 190 - 3 = 187. The intro is taken as it stands, 15 and not 16.
  EXPECT_EQ(song->GetCuePosition(ptFadeIn), 3);
  EXPECT_EQ(song->GetCuePosition(ptFadeOut), 185);
  EXPECT_EQ(song->GetCuePosition(ptStartNext), 187);
  EXPECT_EQ(song->GetCuePosition(ptRamp1), 15);
  // The file writes the gain with a decimal comma, "-1,5".
  EXPECT_FLOAT_EQ(song->GetAmplification(), -1.5f);
  // Without a cue out the fade out counts back from the end.
  const Ref<IPlaylistItem> ad = show->GetItem(1);
  EXPECT_EQ(ad->GetItemType(), pitAdvertising);
  // The length of 30 s stands in for the missing mark out: 30 - 2 = 28.
  EXPECT_EQ(ad->GetCuePosition(ptFadeOut), 28);
  // "soon" and "loud" are no numbers; such values leave the cue in and the gain at 0 and do not
  // end the import.
  EXPECT_EQ(ad->GetCuePosition(ptCueIn), 0);
  EXPECT_EQ(ad->GetAmplification(), 0);
  EXPECT_FALSE(show->GetItem(2)->IsFile());
  EXPECT_EQ(show->GetItem(2)->GetDuration(), 5);
  EXPECT_EQ(show->GetItem(2)->GetItemType(), pitUnknown);
  EXPECT_EQ(show->GetItem(3)->GetItemType(), pitJingle);

  // The second form is told by its root element in capitals. An item with no audio becomes a
  // container that keeps the title, and of the two start types here 0 links the item and 1 does
  // not.
  const Ref<IPlaylist> list =
      Load("DigASImport", "list.xml",
           "<SHOW><ITEM><AUDIO><FILENAME>/audio/a.wav</FILENAME></AUDIO><TITLE>A</TITLE>"
           "<AUTHOR>X</AUTHOR><FLAGS><STARTTYPE>0</STARTTYPE></FLAGS></ITEM>"
           "<ITEM><TITLE>Empty</TITLE><FLAGS><STARTTYPE>1</STARTTYPE></FLAGS></ITEM></SHOW>");
  ASSERT_EQ(list->GetCount(), 2);
  EXPECT_EQ(FilenameOf(list->GetItem(0)), "/audio/a.wav");
  EXPECT_EQ(list->GetItem(0)->GetArtist(), "X");
  EXPECT_TRUE(list->GetItem(0)->GetOptions().Contains(pioLinked));
  EXPECT_TRUE(Supports<IContainerPlaylistItem>(list->GetItem(1)));
  EXPECT_EQ(list->GetItem(1)->GetTitle(), "Empty");
  EXPECT_FALSE(list->GetItem(1)->GetOptions().Contains(pioLinked));

  try {
    Load("DigASImport", "other.xml", "<Playlist/>");
    // Reached only if Load returns, so an import that ends without an exception fails the test
    // too.
    ADD_FAILURE() << "an unknown root element was read";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Not a valid DigAS Show file. Invalid start tag \"Playlist\"");
  }
}

// The whole log, an hour (all its blocks) and one block by the configured map; an ID the library
// lacks gives an error item and the next is read; without a library nothing is read.
TEST_F(WholeFileImporters, CarmenCommercialLogsByTheHourBlockMap) {
  const Ref<IConfiguration> config = Instance()->GetConfig();
  // A value is hour and block, so "10-2" puts the key B7 into block 2 of hour 10. "eleven" cannot
  // be read that way, and Z9 has no entry at all; lines with these keys show up only when the
  // whole log is loaded.
  config->WriteString("Trevalon", "CarmenCommercialImport", "A1", "10-1");
  config->WriteString("Trevalon", "CarmenCommercialImport", "B7", "10-2");
  config->WriteString("Trevalon", "CarmenCommercialImport", "C3", "11-1");
  config->WriteString("Trevalon", "CarmenCommercialImport", "D4", "eleven");
  const QByteArray log = QStringLiteral("A1=%1;4711;%2\nB7= 0 ; ;%3\nC3=%4\nD4=%1\nZ9=%5\n")
                             .arg(LibraryIDs[0], LibraryIDs[1], LibraryIDs[2], LibraryIDs[3], LibraryIDs[4])
                             .toUtf8();
  struct TCase {
    int Hour;
    int Block;
    QStringList Titles;
  };
  // Hour 10 joins A1 and B7. In B7 the IDs "0" and blank are passed over without an error item,
  // which leaves Song 3, whereas 4711 in A1 gives one. Hour 11 has C3 but not D4, and an hour that
  // is not in the map gives an empty playlist.
  const TCase cases[] = {{-1, -1, {"Song 1", "!", "Song 2", "Song 3", "Song 4", "Song 1", "Song 5"}},
                         {10, -1, {"Song 1", "!", "Song 2", "Song 3"}},
                         {10, 2, {"Song 3"}},
                         {11, -1, {"Song 4"}},
                         {12, -1, {}}};
  for (const TCase& c : cases) {
    QStringList titles = Describe(Load("CarmenCommercial", "day.rec", log, c.Hour, c.Block));
    // The wording for a missing item is cut to "!", so the test asks only that an error item
    // stands in that place.
    for (QString& title : titles)
      if (title.startsWith(u'!')) title = QStringLiteral("!");
    EXPECT_EQ(titles, c.Titles) << c.Hour << " " << c.Block;
  }

  // The option makes the same importer look up external IDs. It is set after the loop, whose log
  // names items by database ID.
  fLibrary->SetOptions(TDBOptions{dboUseExternalIDs});
  EXPECT_EQ(Describe(Load("CarmenCommercial", "ext.rec", "A1=EXT2;EXT5\n")),
            (QStringList{"Song 2", "Song 5"}));

  // The connection itself stays open through fLibrary; being absent from the instance's list is
  // enough to make the importer refuse.
  Instance()->GetDatabases()->Clear();
  try {
    Load("CarmenCommercial", "day.rec", log);
    ADD_FAILURE() << "a log was read without a library";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "This import filter needs a working database connection.");
  }
}

// Entries start after "Mark" lines and play the numbered files beside the playlist; a position
// tells where the entry before hands over; the volume envelope is closed with silent ends where
// the fade does not reach level 0.
TEST_F(WholeFileImporters, EDTEntriesWithPositionsAndEnvelopes) {
  const Ref<IPlaylist> playlist =
      Load("EDT", "show.edt",
           "Name=Artist One - Title One\nLength=180000\nPosition=0\n"
           "Fade=~0!-10~5000!0~175000!-5\n"
           "Mark\nName=Only Title\nLength=200000\nPosition=170000\nFade=~0!0~1000!0\n"
           "Mark\nName=A - B - C\nPosition=later\n");
  ASSERT_EQ(playlist->GetCount(), 3);
  const Ref<IPlaylistItem> first = playlist->GetItem(0);
  // The entries' files are numbered from 0, in a folder beside the playlist named like it without
  // its extension: show.edt leads to show/0, show/1 and show/2.
  EXPECT_EQ(FilenameOf(first), TempPath("show/0"));
  EXPECT_EQ(FilenameOf(playlist->GetItem(2)), TempPath("show/2"));
  EXPECT_EQ(first->GetArtist(), "Artist One");
  EXPECT_EQ(first->GetTitle(), "Title One");
  EXPECT_EQ(first->GetDuration(), 180);
  // The value comes from the second entry's Position, 170000 ms. The first entry's own Position
  // has no entry before it to change.
  EXPECT_EQ(first->GetCuePosition(ptStartNext), 170);
  // Fade lists points as ~milliseconds!level. The first level is -10 and the last -5, so points of
  // -999 are added at 0 and at the length, 180 s.
  EXPECT_EQ(PointsOf(first),
            (std::vector<std::pair<double, float>>{{0, -999}, {0, -10}, {5, 0}, {175, -5}, {180, -999}}));

  const Ref<IPlaylistItem> second = playlist->GetItem(1);
  EXPECT_EQ(second->GetTitle(), "Only Title");
  // The third entry's Position, "later", is no number, so the hand-over here stays at 0.
  EXPECT_EQ(second->GetCuePosition(ptStartNext), 0);
  // Both given levels are 0, so no silent ends are added, although the entry runs on to 200 s.
  EXPECT_EQ(PointsOf(second), (std::vector<std::pair<double, float>>{{0, 0}, {1, 0}}));
  EXPECT_EQ(playlist->GetItem(2)->GetArtist(), "A");
  // The name is split at " - " into artist and title, and a third part is dropped. A name without
  // the separator, as in the second entry, is all title.
  EXPECT_EQ(playlist->GetItem(2)->GetTitle(), "B");
}
