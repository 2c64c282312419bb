#include "TNexusDatabaseTest.h"

#include "Playlist/IAdContainers.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItemKinds.h"
#include "Playlist/IRegionContainerPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Logging/ILogger.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace NexusTestFields;

namespace {

const QString kScheduleHour = QStringLiteral("2026-12-16T23:00:00");

class NexusScheduleIntegration : public TNexusDatabaseTest {
protected:
  static QString Element(const QString& iClass, const QString& iHistoryID, const QString& iText,
                         const QString& iSongID = {}, const QString& iExtra = {}) {
    QString element = "<element class=\"" + iClass + "\" historyId=\"" + iHistoryID + "\"";
    if (!iSongID.isEmpty()) element += " songId=\"" + iSongID + "\"";
    return element + iExtra + ">" + iText + "</element>";
  }
  void Plan(const QStringList& iElements, const QString& iSongs = {}) {
    Reply("getSchedule", "<schedule>" + iElements.join(QString()) + "</schedule><songList>" + iSongs + "</songList>");
  }
  Ref<IPlaylist> Hour(const Ref<TNexusDatabase>& iDatabase) {
    return iDatabase->GetPlaylist(ISOToDateTime(kScheduleHour, 0), 0);
  }
  static QString Attribute(const Ref<IPlaylistItem>& iItem, const QString& iName) {
    return iItem->GetAttributes()->GetValue(iName);
  }
};

// Every element of the plan becomes an item that carries its reference: songs, advertising blocks
// (the prefix alone is block 1; a failing block import leaves an error item in the block), external
// content, log notes and other elements as dummies with their class, and a song the reply lacks as
// an error dummy.
TEST_F(NexusScheduleIntegration, ThePlanOfAnHourBecomesItsPlaylist) {
  WriteTempFile("external/news.wav", QByteArray(64, '\0'));
  const Ref<TNexusDatabase> database = Connect();
  Plan({Element("M", "1", {}, "s1", " transition=\"radio\""), Element("L", "2", "Traffic3"),
        Element("L", "3", "Traffic"), Element("L", "4", "EXTERNALnews.wav"), Element("L", "5", "Hello"),
        Element("M", "6", {}, "s9"), Element("S", "7", "Sweeper")},
       Song("s1", {{103, "Song"}, {102, "Artist"}, {kFilename, "song.wav"}, {kMetadata, "<PlaylistItem Class=\"File\"/>"}}));
  const Ref<IPlaylist> playlist = Hour(database);
  ASSERT_EQ(playlist->GetCount(), 7);
  EXPECT_EQ(Titles(playlist),
            (QStringList{"Song", "Traffic3", "Traffic", playlist->GetItem(3)->GetTitle(), "Hello",
                         "Invalid song ID: s9", "Sweeper"}));
  for (int i = 0; i < playlist->GetCount(); ++i)
    EXPECT_EQ(Attribute(playlist->GetItem(i), TNexusDatabase::kHistoryIDAttribute),
              "KXYZ/" + kScheduleHour + "/" + QString::number(i + 1));
  const QStringList classes{"", "L", "L", "", "L", "", "S"};
  for (int i = 0; i < playlist->GetCount(); ++i)
    EXPECT_EQ(Attribute(playlist->GetItem(i), TNexusDatabase::kClassAttribute), classes[i]) << i;
  for (const auto& [index, block] : {std::pair{1, 3}, std::pair{2, 1}}) {
    const Ref<IAdContainerPlaylistItem> container = Supports<IAdContainerPlaylistItem>(playlist->GetItem(index));
    ASSERT_TRUE(container) << index;
    EXPECT_EQ(container->GetAdBlock(), block);
    EXPECT_EQ(DateTimeToISO(container->GetAdSlot()), kScheduleHour);
    EXPECT_EQ(container->GetAdDatabase(), database->GetUniqueID());
    ASSERT_EQ(container->GetPlaylist()->GetCount(), 1);
    EXPECT_TRUE(Supports<IErrorPlaylistItem>(container->GetPlaylist()->GetItem(0)));
  }
  ASSERT_TRUE(playlist->GetItem(3)->AsFile());
  EXPECT_EQ(playlist->GetItem(3)->AsFile()->GetFilename(), TempPath("external/news.wav"));
  EXPECT_EQ(playlist->GetItem(5)->GetArtist(), "Error");
  EXPECT_TRUE(LogLines().contains("Warning:Error loading song s9: Invalid song ID: s9"));
  EXPECT_EQ(LastRequestTexts("getSchedule", "contents/startTime"), QStringList{kScheduleHour});
  EXPECT_EQ(LastRequestTexts("getSchedule", "contents/endTime"), QStringList{kScheduleHour});
}

// A regionalised song becomes a region container: its own item in the region whose suffix its file
// name carries, items for the other regions' files beside it; a song without a region's suffix is
// used in none.
TEST_F(NexusScheduleIntegration, RegionalisedSongsFillARegionContainer) {
  const Ref<TNexusDatabase> database = Connect([](TNexusDatabase& ioDatabase) {
    TRegionStringArray suffixes;
    suffixes[1] = QStringLiteral("_1");
    suffixes[2] = QStringLiteral("_2");
    ioDatabase.SetRegionSuffixes(suffixes);
  });
  Plan({Element("M", "1", {}, "s1"), Element("M", "2", {}, "s2"), Element("M", "3", {}, "s3")},
       Song("s1", {{103, "Suffixed"}, {kFilename, "Song_1.wav"}, {kRegionalized, "1"}}) +
           Song("s2", {{103, "Plain"}, {kFilename, "Song.wav"}, {kRegionalized, "1"}}) +
           Song("s3", {{103, "National"}, {kFilename, "National.wav"}, {kRegionalized, "0"}}));
  const Ref<IPlaylist> playlist = Hour(database);
  ASSERT_EQ(playlist->GetCount(), 3);
  const auto regionFiles = [&](int iIndex) {
    QStringList result;
    const Ref<IRegionContainerPlaylistItem> container =
        Supports<IRegionContainerPlaylistItem>(playlist->GetItem(iIndex));
    if (!container) return QStringList{QStringLiteral("(no region container)")};
    for (const std::uint8_t region : {1, 2, 3}) {
      const Ref<IPlaylist> content = container->GetContent(region);
      for (int i = 0; content && i < content->GetCount(); ++i)
        result.append(QString::number(region) + u' ' + content->GetItem(i)->AsFile()->GetFilename().section(u'/', -1) +
                      u' ' + content->GetItem(i)->GetTitle());
    }
    return result;
  };
  EXPECT_EQ(regionFiles(0), (QStringList{"1 Song_1.wav Suffixed", "2 Song_2.wav Song_2"}));
  EXPECT_EQ(regionFiles(1), (QStringList{"1 Song_1.wav Song_1", "2 Song_2.wav Song_2"}));
  EXPECT_EQ(playlist->GetItem(0)->GetTitle(), "Suffixed");
  EXPECT_EQ(Attribute(playlist->GetItem(0), TNexusDatabase::kHistoryIDAttribute), "KXYZ/" + kScheduleHour + "/1");
  EXPECT_TRUE(playlist->GetItem(2)->AsFile());
}

// An external content file is read once while connected; a missing one is an error item named by
// its comment and is not remembered, so it is found once it exists.
TEST_F(NexusScheduleIntegration, ExternalContentIsReadOnce) {
  WriteTempFile("external/news.wav", QByteArray(64, '\0'));
  const Ref<TNexusDatabase> database = Connect();
  Plan({Element("L", "1", "EXTERNALnews.wav"), Element("L", "2", "EXTERNALlater.wav")});
  const Ref<IPlaylist> first = Hour(database);
  EXPECT_TRUE(first->GetItem(0)->AsFile());
  EXPECT_TRUE(Supports<IErrorPlaylistItem>(first->GetItem(1)));
  EXPECT_EQ(first->GetItem(1)->GetComment(), "later.wav");
  ASSERT_TRUE(QFile::remove(TempPath("external/news.wav")));
  WriteTempFile("external/later.wav", QByteArray(64, '\0'));
  const Ref<IPlaylist> second = Hour(database);
  ASSERT_TRUE(second->GetItem(0)->AsFile());
  EXPECT_NE(second->GetItem(0), first->GetItem(0));
  EXPECT_TRUE(second->GetItem(1)->AsFile());
}

// Starts and ends of planned items on air go back to the server with the option on and the instance
// on air; references of another station, the option off or off air send nothing.
TEST_F(NexusScheduleIntegration, PlayReportsFollowTheOptionAndTheOnAirState) {
  const Ref<TNexusDatabase> database = Connect(
      [](TNexusDatabase& ioDatabase) { ioDatabase.SetOptions(TNexusOptions{noReconciliation}); });
  const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(Ref<IInstanceData>(fInstance));
  const auto play = [&](const QString& iReference) {
    item->GetAttributes()->SetValue(TNexusDatabase::kHistoryIDAttribute, iReference);
    fInstance->GetLogger()->InternalStartLog(item, 0, true, QStringLiteral("t1"));
    fInstance->GetLogger()->InternalStopLog(item, 0, true, QStringLiteral("t1"), 3900);
    EXPECT_TRUE(WaitUntilMessagesIdle());
    return Commands().count(QStringLiteral("reconcileElements"));
  };
  const QString reference = "KXYZ/" + kScheduleHour + "/42";
  EXPECT_EQ(play(reference), 0);
  fInstance->SetOnAir(true);
  EXPECT_EQ(play("KABC/" + kScheduleHour + "/42"), 0);
  EXPECT_EQ(play(reference), 2);
  EXPECT_EQ(LastRequestTexts("reconcileElements", "contents/elements/element/@mode"), QStringList{"playEnd"});
  EXPECT_EQ(LastRequestTexts("reconcileElements", "contents/elements/element/@historyId"), QStringList{"42"});
  EXPECT_EQ(LastRequestTexts("reconcileElements", "contents/elements/element/@runtime"), QStringList{"05:00"});
  database->SetOptions({});
  EXPECT_EQ(play(reference), 2);
  ReplyErrors("reconcileElements", {"Down"});
  database->SetOptions(TNexusOptions{noReconciliation});
  play(reference);
  EXPECT_TRUE(LogLines().contains(
      "Error:Error writing log entry into database MusicMaster (KXYZ): Request error: Server replied: Down"))
      << LogLines().join('\n').toStdString();
}

// Positions the plan still leaves unscheduled stay; those that became songs are replaced in place;
// played positions are history.
TEST_F(NexusScheduleIntegration, UnscheduledPositionsAreReplacedOnceScheduled) {
  const Ref<TNexusDatabase> database = Connect();
  Plan({Element("U", "1", "Open 1"), Element("U", "2", "Open 2"), Element("U", "3", "Open 3")});
  const Ref<IPlaylist> playlist = Hour(database);
  playlist->GetMetadata(2)->SetState(pisPlayed);
  Plan({Element("M", "1", {}, "s1"), Element("U", "2", "Open 2"), Element("M", "3", {}, "s3")},
       Song("s1", {{103, "First"}, {kMetadata, "<PlaylistItem Class=\"File\"/>"}}) +
           Song("s3", {{103, "Third"}, {kMetadata, "<PlaylistItem Class=\"File\"/>"}}));
  database->UpdateUnscheduledPositions(playlist);
  EXPECT_EQ(Titles(playlist), (QStringList{"First", "Open 2", "Open 3"}));
  EXPECT_EQ(Attribute(playlist->GetItem(0), TNexusDatabase::kHistoryIDAttribute), "KXYZ/" + kScheduleHour + "/1");
}

}  // namespace
