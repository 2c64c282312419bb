#include "TNexusDatabaseTest.h"

#include "TFakePlayer.h"

#include "modules/Playout/TPlaybackControl.h"
#include "Playlist/IAdContainers.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItemKinds.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/InstanceConfigKeys.h"

#include <gtest/gtest.h>

#include <vector>

using namespace NexusTestFields;

namespace {

const QString kSyncHour = QStringLiteral("2026-12-16T23:00:00");

// The first playlist of a playout on fake players, filled with an hour of the server's plan.
class NexusReconciliationIntegration : public TNexusDatabaseTest {
protected:
  void SetUp() override {
    TNexusDatabaseTest::SetUp();
    fInstance->GetConfig()->WriteString(kInstanceCategory, QStringLiteral("Playlist0"),
                                        QStringLiteral("PrebufferCount"), QStringLiteral("0"));
    fControl = MakeRef<TPlaybackControl>(Ref<IInstanceData>(fInstance), 0, fPlayers.Factory());
    // Played items stay in the list, as the reconciliation reads them.
    fControl->SetMaxHistoryCount(10);
    fDatabase = Connect();
  }
  void TearDown() override {
    EXPECT_TRUE(WaitUntilMessagesIdle());
    fControl = {};
    TNexusDatabaseTest::TearDown();
  }

  // A plan of songs, each "historyId/songId" titled with its song ID.
  void Plan(const QStringList& iKeys) {
    QString schedule;
    QString songs;
    for (const QString& key : iKeys) {
      const QString historyID = key.section(u'/', 0, 0);
      const QString songID = key.section(u'/', 1, 1);
      schedule += "<element class=\"M\" historyId=\"" + historyID + "\" songId=\"" + songID + "\"/>";
      songs += Song(songID, {{103, songID}, {kMetadata, "<PlaylistItem Class=\"File\" Duration=\"5\"/>"}});
    }
    Reply("getSchedule", "<schedule>" + schedule + "</schedule><songList>" + songs + "</songList>");
  }
  // The control holds the hour as the plan has it now, after iBefore (items of another station's
  // plan of the same hour).
  void LoadHour(const QStringList& iBefore = {}) {
    for (const QString& title : iBefore) {
      const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(Ref<IInstanceData>(fInstance));
      item->SetTitle(title);
      item->GetAttributes()->SetValue(TNexusDatabase::kHistoryIDAttribute, "KABC/" + kSyncHour + "/1");
      fControl->Add(item);
    }
    // Taken out of the hour's list first: an added item shares the control's lock.
    std::vector<Ref<IPlaylistItem>> items;
    {
      const Ref<IPlaylist> hour = fDatabase->GetPlaylist(ISOToDateTime(kSyncHour, 0), 0);
      TReadGuard guard(*hour);
      for (int i = 0; i < hour->GetCount(); ++i) items.push_back(hour->GetItem(i));
    }
    for (const Ref<IPlaylistItem>& item : items) fControl->Add(item);
  }
  // Titles, with the state when it is not normal.
  QStringList Items() {
    EXPECT_TRUE(WaitUntilMessagesIdle());
    TReadGuard guard(*fControl);
    QStringList result;
    for (int i = 0; i < fControl->GetCount(); ++i) {
      QString text = fControl->GetItem(i)->GetTitle();
      const TPlaylistItemState state = fControl->GetMetadata(i)->GetState();
      if (state != pisNormal) text += ':' + TEnum<TPlaylistItemState>::ToKey(state);
      result.append(text);
    }
    return result;
  }

  TFakePlayerFactory fPlayers;
  Ref<TPlaybackControl> fControl;
  Ref<TNexusDatabase> fDatabase;
};

// The playing item that the plan no longer holds stays and the new items follow it; the skipped
// item before it is history; a changed item later in the hour is exchanged.
TEST_F(NexusReconciliationIntegration, APlayingHourFollowsTheChangedPlan) {
  Plan({"1/s1", "2/s2", "3/s3", "4/s4"});
  LoadHour();
  fControl->SkipTo(fControl->GetItem(1));
  fControl->AssistNext();
  ASSERT_EQ(Items(), (QStringList{"s1:Skipped", "s2:Playing", "s3", "s4"}));
  Plan({"1/s1", "7/s7", "8/s8", "4/s4"});
  fDatabase->SyncPlaybackControl(fControl);
  EXPECT_EQ(Items(), (QStringList{"s1:Skipped", "s2:Playing", "s7", "s8", "s4"}));
  // In line now: nothing changes.
  fDatabase->SyncPlaybackControl(fControl);
  EXPECT_EQ(Items(), (QStringList{"s1:Skipped", "s2:Playing", "s7", "s8", "s4"}));
}

TEST_F(NexusReconciliationIntegration, ItemsInsertedAndDeletedAroundKeptOnes) {
  Plan({"1/s1", "2/s2", "3/s3"});
  LoadHour({"Other station"});
  Plan({"1/s1", "5/s5", "3/s3", "6/s6"});
  fDatabase->SyncPlaybackControl(fControl);
  EXPECT_EQ(Items(), (QStringList{"Other station", "s1", "s5", "s3", "s6"}));
  EXPECT_EQ(LastRequestTexts("getSchedule", "contents/startTime"), QStringList{kSyncHour});
}

// An advertising block that the changed plan adds is fetched when it is inserted (here the import
// settings name no source, so the block holds the error).
TEST_F(NexusReconciliationIntegration, AnInsertedAdvertisingBlockIsFetched) {
  Plan({"1/s1"});
  LoadHour();
  Reply("getSchedule", "<schedule><element class=\"M\" historyId=\"1\" songId=\"s1\"/>"
                       "<element class=\"L\" historyId=\"2\">Traffic2</element></schedule><songList>" +
                           Song("s1", {{103, "s1"}, {kMetadata, "<PlaylistItem Class=\"File\"/>"}}) + "</songList>");
  fDatabase->SyncPlaybackControl(fControl);
  ASSERT_EQ(Items(), (QStringList{"s1", "Traffic2"}));
  const Ref<IAdContainerPlaylistItem> block = Supports<IAdContainerPlaylistItem>(fControl->GetItem(1));
  ASSERT_TRUE(block);
  EXPECT_EQ(block->GetAdBlock(), 2);
  ASSERT_EQ(block->GetPlaylist()->GetCount(), 1);
  EXPECT_TRUE(Supports<IErrorPlaylistItem>(block->GetPlaylist()->GetItem(0)));
}

TEST_F(NexusReconciliationIntegration, AFragmentedHourIsLeftAlone) {
  Plan({"1/s1", "2/s2"});
  LoadHour();
  const Ref<IPlaylistItem> manual = CreateDummyPlaylistItem(Ref<IInstanceData>(fInstance));
  manual->SetTitle(QStringLiteral("Manual"));
  fControl->Insert(1, manual);
  Plan({"1/s1", "3/s3"});
  fDatabase->SyncPlaybackControl(fControl);
  EXPECT_EQ(Items(), (QStringList{"s1", "Manual", "s2"}));
  EXPECT_EQ(LogLines().filter(QStringLiteral("is fragmented, cannot update")).size(), 1)
      << LogLines().join('\n').toStdString();
}

}  // namespace
