/*
 * Checks how M3U playlists with "#Trevalon" directive lines are read into playlist items and
 * written back. The tests write small files into a temporary folder, load them through an importer
 * chosen by class ID or through CreatePlaylistFromFile, and compare the result as a list of
 * one-line texts, so that a failure shows the whole playlist. Properties that have no place in
 * those texts are checked afterwards by index, which needs the entry count to be right first.
 * Lines the importer refuses mostly come back as Dummy items titled with the refused line, with
 * the reason in an attribute.
 */
#include "TPlaylistTest.h"

#include "Playlist/IAdContainers.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItemKinds.h"
#include "Playlist/IStreamPlaylistItems.h"
#include "Playlist/M3UPlaylistImporters.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistFileOperations.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/PlaylistImporters.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace m3u_files_test {

// What the large import test compares for every entry. The initialisers there are positional, so a
// change in the order of these fields must be made in that table too.
struct TExpectedEntry {
  QString ClassID;
  QString Title;
  TTimeValue Duration;
  TTiming Timing;
  TColor Color;
};

// Must use the same format string as the overload for TExpectedEntry, since the two are compared
// as text. Timing appears as its enum number, and QString::arg writes a floating-point duration
// with six significant digits, so smaller differences don't show.
QString Describe(const Ref<IPlaylistItem>& iItem) {
  return QStringLiteral("%1 '%2' %3s %4 %5")
      .arg(iItem->GetObjectClassID(), iItem->GetTitle())
      .arg(iItem->GetDuration())
      .arg(static_cast<int>(iItem->GetTiming()))
      .arg(iItem->GetColor());
}

QString Describe(const TExpectedEntry& iEntry) {
  return QStringLiteral("%1 '%2' %3s %4 %5")
      .arg(iEntry.ClassID, iEntry.Title)
      .arg(iEntry.Duration)
      .arg(static_cast<int>(iEntry.Timing))
      .arg(iEntry.Color);
}

QStringList Describe(const Ref<IPlaylist>& iPlaylist) {
  QStringList lines;
  for (int i = 0; i < iPlaylist->GetCount(); ++i) lines << Describe(iPlaylist->GetItem(i));
  return lines;
}

// A shorter form for nested content and round trips, where an entry reads like "Silence Inner".
// Durations are left out, so tests that care about them check them separately.
QStringList ClassesAndTitles(const Ref<IPlaylist>& iPlaylist) {
  QStringList lines;
  for (int i = 0; i < iPlaylist->GetCount(); ++i)
    lines << iPlaylist->GetItem(i)->GetObjectClassID() + u' ' + iPlaylist->GetItem(i)->GetTitle();
  return lines;
}

}  // namespace m3u_files_test

using namespace m3u_files_test;

class M3UFiles : public TPlaylistTest {
protected:
  // Looks the importer up by class ID instead of by file extension, because two importers can read
  // the same file and the extension leads to just one of them. An unknown ID is recorded as a
  // failure and gives an empty playlist, not null. Exceptions from LoadPlaylist pass through,
  // which the test with the missing file relies on.
  Ref<IPlaylist> Import(const QString& iFilename, const QString& iClassID = QStringLiteral("M3U")) {
    for (const Ref<IFactoryClass>& importer : Instance()->GetFactory()->GetClasses(IPlaylistImporter::IID))
      if (importer->GetClassID() == iClassID)
        return InterfaceCast<IPlaylistImporter>(importer->CreateInstance(Instance()))
            ->LoadPlaylist(iFilename, {}, {}, {});
    ADD_FAILURE() << "no importer " << iClassID.toStdString();
    return CreatePlaylist(Instance());
  }
  // Serves plain containers and ad containers alike. Region containers hold one playlist per
  // region and are read through GetContent with the region number instead.
  static Ref<IPlaylist> ContentOf(const Ref<IPlaylistItem>& iItem) {
    return InterfaceCast<IContainerPlaylistItem>(iItem)->GetPlaylist();
  }
};

// One file runs through the directives in order, and the table of expected entries follows the
// same order. To add a directive, put its line in the text, its entry at the matching place in the
// table, and then shift the indexes used below.
TEST_F(M3UFiles, EveryDirectiveGivesItsItemAndPendingAttributesReachOnlyTheNextItem) {
  // The included file has CRLF line ends while the main file has bare line feeds, so both are
  // covered in one import. The include names it without a folder, so it has to lie beside day.m3u.
  WriteTempFile("lists/other.m3u", "#Trevalon DUMMY 3 Included\r\n");
  // A "-" in place of a duration selects the infinite class, so "SILENCE -" gives InfiniteSilence.
  // A stream without a title in brackets takes its URL as title. The blank line gives no item, and
  // neither does the last #EXTINF, which no file line follows.
  const QString m3u = WriteTempFile("lists/day.m3u", R"(#EXTM3U
#Trevalon COLOR #FF0000
#Trevalon FIXTIME 14:00:00
#Trevalon TYPE Jingle
#Trevalon BREAK News
#Trevalon DUMMY 10.5 Placeholder

#Trevalon SILENCE 2 Pause
#Trevalon SILENCE - Forever
#Trevalon COMMAND [Start it] PLAYER 1-1 START
#Trevalon STREAM 30 [Radio] http://127.0.0.1:1/stream
#Trevalon STREAM - http://127.0.0.1:1/live
#Trevalon COLOR #00FF00
#Trevalon BEGINCONTAINER Box
#Trevalon SILENCE 1 Inner
#Trevalon BREAK Not playable here
#Trevalon ENDCONTAINER
#Trevalon BEGINADCONTAINER "Ads" 2024-01-15T12:00:00 2
#Trevalon SILENCE 30 Spot
#Trevalon ENDADCONTAINER
#Trevalon BEGINADCONTAINER "Old ads"  1
#Trevalon SILENCE 20 Old spot
#Trevalon ENDADCONTAINER
#Trevalon BEGINREGIONCONTAINER Regions
#Trevalon BEGINREGION 1
#Trevalon SILENCE 5 North
#Trevalon ENDREGION
#Trevalon BEGINREGION 2
#Trevalon SILENCE 6 South
#Trevalon ENDREGION
#Trevalon BEGINREGION 300
#Trevalon SILENCE 7 Nowhere
#Trevalon ENDREGION
#Trevalon ENDREGIONCONTAINER
#Trevalon ID 4711
#Trevalon INCLUDE other.m3u
#EXTINF:SPL:Artist S|Title S|12.5|x|1000|2000|9000
sub/song.wav
#EXTINF:180.250,|Artist D|Title D|Pop|3|4|5|1|3000|8|9|1500|2000|170000|13|175000
sub\other.wav
#Trevalon FIXTIME 25:00:00
#EXTINF:99,ignored
)");
  const Ref<IPlaylist> playlist = Import(m3u);
  // Containers take their durations from their content a moment later, on their queue.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  const QString folder = TempPath("lists");
  const TColor green = RGBToColor(0, 255, 0);
  // Errors inside a container come after it at the top level: the refused BREAK follows Box, and
  // region 300 follows Regions. The region container lasts 6 s, the longer of North (5) and South
  // (6), so the 7 s item of the refused region doesn't count. The items of an included file stand
  // directly in the list at the place of the INCLUDE line.
  const std::vector<TExpectedEntry> expected = {
      {"Break", "News", 0, timHard, clRed},
      {"Dummy", "Placeholder", 10.5, timNormal, clNone},
      {"Silence", "Pause", 2, timNormal, clNone},
      {"InfiniteSilence", "Forever", 0, timNormal, clNone},
      {"Command", "Start it", 0, timExcluded, clNone},
      {"Stream", "Radio", 30, timNormal, clNone},
      {"InfiniteStream", "http://127.0.0.1:1/live", 0, timNormal, clNone},
      {"Container", "Box", 1, timNormal, green},
      {"Dummy", "M3U IMPORT ERROR: #Trevalon BREAK Not playable here", 0, timNormal, clNone},
      {"AdContainer", "Ads", 30, timNormal, clNone},
      {"AdContainer", "Old ads", 20, timNormal, clNone},
      {"RegionContainer", "Regions", 6, timNormal, clNone},
      {"Dummy", "M3U IMPORT ERROR: #Trevalon BEGINREGION 300", 0, timNormal, clNone},
      {"Dummy", "Invalid database", 0, timNormal, clNone},
      {"Dummy", "Included", 3, timNormal, clNone},
      {"File", "Title S", 12.5, timNormal, clNone},
      {"File", "Title D", 180.25, timNormal, clNone},
      {"Dummy", "M3U IMPORT ERROR: #Trevalon FIXTIME 25:00:00", 0, timNormal, clNone},
  };
  QStringList want;
  for (const TExpectedEntry& entry : expected) want << Describe(entry);
  EXPECT_EQ(Describe(playlist), want);
  // The comparison above lets the test go on after a mismatch. This one stops it, because the
  // checks below reach up to index 17.
  ASSERT_EQ(playlist->GetCount(), static_cast<int>(expected.size()));

  const auto item = [&](int iIndex) { return playlist->GetItem(iIndex); };
  // Type and fix time are not part of the described text, so they are checked here. Together with
  // the red colour in the table they show that three pending attributes reached the break.
  EXPECT_EQ(item(0)->GetItemType(), pitJingle);
  EXPECT_DOUBLE_EQ(item(0)->GetFixTime(), EncodeTime(14, 0, 0));
  // The item right after the break has its own type again: the pending Jingle was used up by the
  // first item.
  EXPECT_EQ(item(1)->GetItemType(), pitDummy);
  EXPECT_EQ(InterfaceCast<ICommandPlaylistItem>(item(4))->GetCommand(), "PLAYER 1-1 START");
  EXPECT_EQ(InterfaceCast<IStreamPlaylistItem>(item(5))->GetURL(), "http://127.0.0.1:1/stream");
  // The break that was refused inside the container has left no trace in its content.
  EXPECT_EQ(ClassesAndTitles(ContentOf(item(7))), QStringList{"Silence Inner"});
  const Ref<IAdContainerPlaylistItem> ads = InterfaceCast<IAdContainerPlaylistItem>(item(9));
  // The time after the quoted title is the slot, and the number at the end of the line is the
  // block.
  EXPECT_DOUBLE_EQ(ads->GetAdSlot(), EncodeDateTime(2024, 1, 15, 12));
  EXPECT_EQ(ads->GetAdBlock(), 2);
  // The slot older versions left empty reads as none, and its content stays inside.
  EXPECT_EQ(InterfaceCast<IAdContainerPlaylistItem>(item(10))->GetAdSlot(), 0);
  EXPECT_EQ(ClassesAndTitles(ContentOf(item(10))), QStringList{"Silence Old spot"});
  const Ref<IRegionContainerPlaylistItem> regions = InterfaceCast<IRegionContainerPlaylistItem>(item(11));
  EXPECT_EQ(ClassesAndTitles(regions->GetContent(1)), QStringList{"Silence North"});
  EXPECT_EQ(ClassesAndTitles(regions->GetContent(2)), QStringList{"Silence South"});
  // This item comes from the ID line. Unlike the importer's own error items it doesn't carry the
  // line as title, so the artist is what marks it as an error.
  EXPECT_EQ(item(13)->GetArtist(), "Error");

  // Names are relative to the playlist's folder, whatever the process's current folder is.
  EXPECT_EQ(item(15)->AsFile()->GetFilename(), folder + "/sub/song.wav");
  EXPECT_EQ(item(15)->GetArtist(), "Artist S");
  // The SPL form gives cue positions in milliseconds: 1000, 2000 and 9000 become 1, 2 and 9 s,
  // while the 12.5 before them is already in seconds.
  EXPECT_DOUBLE_EQ(item(15)->GetCuePosition(ptCueIn), 1);
  EXPECT_DOUBLE_EQ(item(15)->GetCuePosition(ptRamp1), 2);
  EXPECT_DOUBLE_EQ(item(15)->GetCuePosition(ptFadeOut), 9);
  // The line in the file has a backslash. It is read as a folder separator and comes out as a
  // slash.
  EXPECT_EQ(item(16)->AsFile()->GetFilename(), folder + "/sub/other.wav");
  EXPECT_EQ(item(16)->GetArtist(), "Artist D");
  EXPECT_EQ(item(16)->GetAttributes()->GetValue("SPL Category"), "Pop");
  EXPECT_EQ(item(16)->GetItemType(), pitJingle);
  // The long form has cue positions in milliseconds too: 3000 is the ramp and 1500, further along
  // the line, the cue-in.
  EXPECT_DOUBLE_EQ(item(16)->GetCuePosition(ptRamp1), 3);
  EXPECT_DOUBLE_EQ(item(16)->GetCuePosition(ptCueIn), 1.5);
  EXPECT_DOUBLE_EQ(item(16)->GetCuePosition(ptStartNext), 170);
  // No field of the line holds 172000, so this position is worked out from others, whereas 170 and
  // 175 stand there as 170000 and 175000.
  EXPECT_DOUBLE_EQ(item(16)->GetCuePosition(ptFadeOut), 172);
  EXPECT_DOUBLE_EQ(item(16)->GetCuePosition(ptOutro), 175);
  // Error items keep the reason in this attribute. Just its beginning is compared, which leaves
  // the rest of the wording free to change.
  EXPECT_TRUE(item(17)->GetAttributes()->GetValue("Error Message").startsWith("Invalid time"));
}

// Saves one item of each kind, some with nested content, then checks parts of the text and reads
// the file back. Both halves matter, since a writer and a reader that are wrong in the same way
// would still agree with each other.
TEST_F(M3UFiles, ExportAndImportKeepEveryKindOfItem) {
  const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
  // Returns the item it has added, so that a caller can go on to set a command, a URL or nested
  // content. Those later changes must reach the playlist, as they are expected in the saved file.
  const auto add = [&](const Ref<IPlaylist>& iTo, const QString& iClassID, const QString& iTitle,
                       TTimeValue iDuration = 0) {
    const Ref<IPlaylistItem> item = CreatePlaylistItem(Instance(), iClassID);
    item->SetTitle(iTitle);
    // Zero leaves the duration as the class sets it, which suits breaks, commands, infinite items
    // and containers.
    if (iDuration > 0) item->SetDuration(iDuration);
    iTo->Add(item);
    return item;
  };
  add(playlist, "Break", "News");
  // The fraction is there to show that the export cuts it off instead of rounding: 10.9 is written
  // as 10 and read back as 10.
  add(playlist, "Dummy", "Placeholder", 10.9);
  InterfaceCast<ICommandPlaylistItem>(add(playlist, "Command", "Start"))->SetCommand("PLAYER 1-1 START");
  add(playlist, "Silence", "Pause", 2);
  add(playlist, "InfiniteSilence", "Forever");
  InterfaceCast<IStreamPlaylistItem>(add(playlist, "Stream", "Radio", 30))->SetURL("http://127.0.0.1:1/a");
  InterfaceCast<IStreamPlaylistItem>(add(playlist, "InfiniteStream", "Live"))->SetURL("http://127.0.0.1:1/b");
  const Ref<IPlaylistItem> container = add(playlist, "Container", "Box");
  add(ContentOf(container), "Silence", "Inner", 4);
  const Ref<IPlaylistItem> ads = add(playlist, "AdContainer", "Break \"one\"");
  add(ContentOf(ads), "Silence", "Spot", 30);
  const Ref<IPlaylistItem> slotted = add(playlist, "AdContainer", "Slotted");
  InterfaceCast<IAdContainerPlaylistItem>(slotted)->SetAdSlot(EncodeDateTime(2024, 1, 15, 12));
  InterfaceCast<IAdContainerPlaylistItem>(slotted)->SetAdBlock(3);
  const Ref<IPlaylistItem> regions = add(playlist, "RegionContainer", "Regions");
  // Regions 1 and 2 stay empty on purpose. The content has to come back under number 3, so the
  // number must be written and not derived from the position.
  add(InterfaceCast<IRegionContainerPlaylistItem>(regions)->GetContent(3), "Silence", "Third", 5);
  // An item after the last container shows that its end line closes it: otherwise this dummy would
  // be missing from the top level of the list read back.
  add(playlist, "Dummy", "After");

  const QString m3u = TempPath("round.m3u");
  SavePlaylistToFile(Instance(), playlist, m3u);
  QFile file(m3u);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  // The plain format has no #EXTM3U line at the top, and its lines end in CRLF.
  EXPECT_TRUE(text.startsWith("#Trevalon BREAK News\r\n#Trevalon DUMMY 10 Placeholder\r\n"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("#Trevalon STREAM - [Live] http://127.0.0.1:1/b\r\n"));
  // Quotes inside the title are written unescaped, so the reader has to find the end of the title
  // despite them. A container without a slot is written with the date 1899-12-30 and block 0.
  EXPECT_TRUE(text.contains("#Trevalon BEGINADCONTAINER \"Break \"one\"\" 1899-12-30T00:00:00 0\r\n"));

  const Ref<IPlaylist> back = CreatePlaylistFromFile(Instance(), m3u);
  EXPECT_EQ(ClassesAndTitles(back),
            (QStringList{"Break News", "Dummy Placeholder", "Command Start", "Silence Pause",
                         "InfiniteSilence Forever", "Stream Radio", "InfiniteStream Live", "Container Box",
                         "AdContainer Break \"one\"", "AdContainer Slotted", "RegionContainer Regions",
                         "Dummy After"}));
  ASSERT_EQ(back->GetCount(), 12);
  EXPECT_DOUBLE_EQ(back->GetItem(1)->GetDuration(), 10);
  EXPECT_EQ(InterfaceCast<ICommandPlaylistItem>(back->GetItem(2))->GetCommand(), "PLAYER 1-1 START");
  EXPECT_DOUBLE_EQ(back->GetItem(5)->GetDuration(), 30);
  EXPECT_EQ(InterfaceCast<IStreamPlaylistItem>(back->GetItem(6))->GetURL(), "http://127.0.0.1:1/b");
  EXPECT_EQ(ClassesAndTitles(ContentOf(back->GetItem(7))), QStringList{"Silence Inner"});
  EXPECT_EQ(ClassesAndTitles(ContentOf(back->GetItem(8))), QStringList{"Silence Spot"});
  EXPECT_DOUBLE_EQ(InterfaceCast<IAdContainerPlaylistItem>(back->GetItem(9))->GetAdSlot(),
                   EncodeDateTime(2024, 1, 15, 12));
  EXPECT_EQ(InterfaceCast<IAdContainerPlaylistItem>(back->GetItem(9))->GetAdBlock(), 3);
  EXPECT_EQ(ClassesAndTitles(InterfaceCast<IRegionContainerPlaylistItem>(back->GetItem(10))->GetContent(3)),
            QStringList{"Silence Third"});
}

// The written length is rounded up: 224.2 becomes 225. A fade end takes the place of the duration,
// so the third file is written with 151 (from 150.5) and not 200. Without an artist the " - " is
// dropped as well.
TEST_F(M3UFiles, ExtendedExportWritesLengthAndDisplayTitle) {
  const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
  for (const auto& [artist, title, duration, fadeEnd] :
       std::vector<std::tuple<QString, QString, TTimeValue, TTimeValue>>{
           {"A", "T", 224.2, 0}, {"", "Bare", 60, 0}, {"B", "Faded", 200, 150.5}}) {
    const Ref<IFilePlaylistItem> file = CreateFilePlaylistItem(Instance(), "/music/" + title + ".wav", {});
    file->SetArtist(artist);
    file->SetTitle(title);
    file->SetDuration(duration);
    // A fade end of 0 counts as none, so the first two files fall back on their duration.
    file->SetCuePosition(ptFadeEnd, fadeEnd);
    playlist->Add(file);
  }
  const QString m3u = TempPath("ext.m3u");
  // The last argument picks the exporter by class ID. Without it, as in the round trip above, the
  // plain format is written.
  SavePlaylistToFile(Instance(), playlist, m3u, "ExtM3U");
  QFile file(m3u);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(),
            "#EXTM3U\r\n#EXTINF:225,A - T\r\n/music/T.wav\r\n#EXTINF:60,Bare\r\n/music/Bare.wav\r\n"
            "#EXTINF:151,B - Faded\r\n/music/Faded.wav\r\n");
}

// An include that would lead back into a file still being read becomes an error item in its place.
// Reading then goes on with the next line, which is why B is still there.
TEST_F(M3UFiles, SelfAndMutualIncludesBecomeErrorItems) {
  const QString self =
      WriteTempFile("self.m3u", "#Trevalon DUMMY 1 A\n#Trevalon INCLUDE self.m3u\n#Trevalon DUMMY 1 B\n");
  const Ref<IPlaylist> playlist = CreatePlaylistFromFile(Instance(), self);
  ASSERT_EQ(ClassesAndTitles(playlist),
            (QStringList{"Dummy A", "Dummy M3U IMPORT ERROR: #Trevalon INCLUDE self.m3u", "Dummy B"}));
  EXPECT_TRUE(playlist->GetItem(1)->GetAttributes()->GetValue("Error Message").contains("includes itself"));

  // A chain back to the first file stops where it closes; a file line naming a playlist too.
  WriteTempFile("a.m3u", "#Trevalon DUMMY 1 A\n#Trevalon INCLUDE b.m3u\n");
  // Reading a.m3u gives A and enters b.m3u, which gives B. Its next two lines both lead back to
  // a.m3u, once as a directive and once as a plain file name, and each gives an error item titled
  // with its own line.
  WriteTempFile("b.m3u", "#Trevalon DUMMY 1 B\n#Trevalon INCLUDE a.m3u\na.m3u\n");
  const Ref<IPlaylist> chain = CreatePlaylistFromFile(Instance(), TempPath("a.m3u"));
  EXPECT_EQ(ClassesAndTitles(chain),
            (QStringList{"Dummy A", "Dummy B", "Dummy M3U IMPORT ERROR: #Trevalon INCLUDE a.m3u",
                         "Dummy M3U IMPORT ERROR: a.m3u"}));
}

TEST_F(M3UFiles, IncludeChainBeyondTheDepthLimitLogsWhatWasLeftOut) {
  // 30 files, each with one item and an include of the next.
  constexpr int kChainLength = 30;
  // The last file includes 30.m3u, which doesn't exist. The test therefore needs a depth limit
  // below 30, or it would meet a missing file instead of the limit.
  for (int i = 0; i < kChainLength; ++i)
    WriteTempFile(QStringLiteral("chain/%1.m3u").arg(i),
                  QStringLiteral("#Trevalon DUMMY 1 %1\n#Trevalon INCLUDE %2.m3u\n").arg(i).arg(i + 1).toUtf8());
  const Ref<IPlaylist> chain = CreatePlaylistFromFile(Instance(), TempPath("chain/0.m3u"));
  constexpr int kRead = TBaseM3UPlaylistImporter::kMaxIncludeDepth;
  // Files 0 to kRead - 1 are read and give one dummy each, and the include that goes too deep adds
  // one error item.
  ASSERT_EQ(chain->GetCount(), kRead + 1);
  EXPECT_EQ(chain->GetItem(kRead - 1)->GetTitle(), QString::number(kRead - 1));
  EXPECT_EQ(chain->GetItem(kRead)->GetTitle(), QStringLiteral("M3U IMPORT ERROR: #Trevalon INCLUDE %1.m3u").arg(kRead));
  const QString leftOut = TempPath(QStringLiteral("chain/%1.m3u").arg(kRead));
  // Exactly one warning is expected. The file that includes is named by its canonical path, so the
  // test has to resolve it the same way in case the temporary folder is reached through a link.
  EXPECT_EQ(LogLines().filter("left out"),
            QStringList{QStringLiteral("Warning:Playlist %1 left out: playlists are included more than %2 deep "
                                       "(in %3)")
                            .arg(leftOut)
                            .arg(kRead)
                            .arg(QFileInfo(TempPath(QStringLiteral("chain/%1.m3u").arg(kRead - 1))).canonicalFilePath())});
}

TEST_F(M3UFiles, UrlEncodedLinesAndStrayEndsAndUnreadableFiles) {
  // One relative name and one file URL, both percent-encoded. The first is decoded and then joined
  // to the folder of the playlist, the second becomes a plain absolute path.
  const QString m3u = WriteTempFile("vlc/list.m3u", "My%20Song.wav\nfile:///music/Other%20One.wav\n");
  const Ref<IPlaylist> encoded = Import(m3u, "M3UUrlEncoded");
  ASSERT_EQ(encoded->GetCount(), 2);
  EXPECT_EQ(encoded->GetItem(0)->AsFile()->GetFilename(), TempPath("vlc/My Song.wav"));
  EXPECT_EQ(encoded->GetItem(1)->AsFile()->GetFilename(), "/music/Other One.wav");
  // The plain importer takes the line as it stands; it is the one found by extension.
  EXPECT_EQ(Import(m3u)->GetItem(0)->AsFile()->GetFilename(), TempPath("vlc/My%20Song.wav"));
  EXPECT_EQ(
      InterfaceCast<IPlaylistImporter>(CreatePlaylistImporterForFile(Instance(), m3u))->GetObjectClassID(),
      "M3U");

  const QString stray =
      WriteTempFile("stray.m3u", "#Trevalon DUMMY 1 A\n#Trevalon ENDCONTAINER\n#Trevalon DUMMY 1 B\n");
  // An end line with nothing open stops the reading: A stays, B is not read, and no error item
  // takes its place.
  EXPECT_EQ(ClassesAndTitles(Import(stray)), QStringList{"Dummy A"});

  // A file that can't be loaded raises an Exception instead of giving an empty playlist. The
  // ADD_FAILURE after the call catches the case where nothing is thrown.
  try {
    Import(TempPath("missing.m3u"));
    ADD_FAILURE();
  } catch (const Exception& error) {
    EXPECT_TRUE(error.Message().startsWith("Error loading " + TempPath("missing.m3u")))
        << error.Message().toStdString();
  }
}
