/*
 * Runs the database playlist actions against fake databases and checks which hour they ask for,
 * which database they pick, how they prepare the retrieved playlist and how failures surface. The
 * fixture gives the playout a list of three fakes, the first of them disabled. Database requests
 * and playback control calls go into the same call log, so a test can see what an action did last.
 * Tests that depend on the hour set the clock before they execute an action.
 */
#include "TActionTest.h"

#include "Actions/IActionKinds.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Instance/InstanceConfigKeys.h"
#include "DB/TBaseDBConnection.h"
#include "DB/TDatabaseList.h"
#include "support/TimeZoneScope.h"

#include <gtest/gtest.h>

namespace DatabaseActionDoubles {

// A library database whose every hour is the same list of dummy items (title and minutes), served
// whether or not it is connected; saving is recorded, nothing else reaches a back end.
class TFakeDatabase : public TBaseDBConnection {
public:
  // Declared without a class ID, because the fixture constructs these databases directly and not
  // through the factory.
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info =
        TInstanceObjectClass::Declare<TFakeDatabase, TBaseDBConnection>("TFakeDatabase", {});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TFakeDatabase(const Ref<IInstanceData>& iInstance, QString iID, bool iEnabled, TPlayoutCallLog& iLog)
      : TBaseDBConnection(iInstance), fID(std::move(iID)), fLog(iLog) {
    SetEnabled(iEnabled);
  }
  // Has to happen here: once this destructor has finished, virtual calls such as DoDisconnect no
  // longer reach this class.
  ~TFakeDatabase() override { StopConnection(); }

  QString GetUniqueID() override { return fID; }
  // Builds a new playlist with new items on each call, so changes an action makes to one result do
  // not show up in the next.
  Ref<IPlaylist> GetPlaylist(TDateTime iSlot, int iSubPlaylist) override {
    fLog.Add(QStringLiteral("%1: hour %2 sub %3").arg(fID, DateTimeToISO(iSlot)).arg(iSubPlaylist));
    const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
    for (const auto& [title, minutes] : Hour) {
      const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(Instance());
      item->SetTitle(title);
      // Hour gives minutes, the item takes seconds: 4 becomes 240.
      item->SetDuration(minutes * 60.0);
      playlist->Add(item);
    }
    return playlist;
  }
  // Records only the slot. The tests look for the word "saved" to find out whether anything was
  // written back.
  void SavePlaylist(TDateTime iSlot, int, const Ref<IPlaylist>&) override {
    fLog.Add(QStringLiteral("%1: saved %2").arg(fID, DateTimeToISO(iSlot)));
  }

  // Played from the full hour, the items start at minutes 0, 4, 12 and 25 and end at 30. Tests may
  // change the list before an action asks for it.
  std::vector<std::pair<QString, int>> Hour = {{"one", 4}, {"two", 8}, {"three", 13}, {"four", 5}};

  TDBCapabilities GetDBCapabilities() override { return {}; }
  Ref<IDBBackend> CreateBackend(const QString&, const QString&) override { return {}; }
  void DeleteFile(const QString&) override {}
  Ref<IFilePlaylistItem> UploadFileFromStream(QIODevice&, qint64, const Ref<IFilePlaylistItem>&, const QString&,
                                              const QString&, const QString&, const QString&, TDBOverwritePolicy,
                                              const Ref<IProgressIndicator>&) override {
    return {};
  }

protected:
  void DoConnect() override {}
  void DoDisconnect() override {}
  Ref<IDBPermissions> GetLoginPermissions() override { return {}; }

private:
  const QString fID;
  // A reference to the fixture's log, which must outlive the database.
  TPlayoutCallLog& fLog;
};

}  // namespace DatabaseActionDoubles

using namespace DatabaseActionDoubles;

class DatabaseActions : public TActionTest {
protected:
  void SetUp() override {
    TActionTest::SetUp();
    fList = MakeRef<TDatabaseList>(Ref<IInstanceData>(fPlayout));
    // The order matters: the disabled database comes first, so finding the first enabled one means
    // passing over it and taking {LIB} at position 1.
    for (const auto& [id, enabled] : {std::pair{"{OFF}", false}, std::pair{"{LIB}", true}, std::pair{"{ARCHIVE}", true}})
      fList->Add(MakeRef<TFakeDatabase>(Ref<IInstanceData>(fPlayout), id, enabled, fCalls));
    fPlayout->Databases = fList;
  }

  Ref<IDatabasePlaylistAction> Action(const QString& iClassID, const TDatabasePlaylistActionOptions& iOptions) {
    const Ref<IDatabasePlaylistAction> action = NewActionAs<IDatabasePlaylistAction>(iClassID);
    action->SetPlaylistOptions(iOptions);
    return action;
  }
  // Returns a marker text when nothing is thrown, so a missing failure shows up as a difference in
  // the comparison.
  static QString FailureOf(const Ref<IDatabasePlaylistAction>& iAction) {
    try {
      iAction->Execute(0, 0);
    } catch (const Exception& error) {
      return error.Message();
    }
    return QStringLiteral("(no failure)");
  }
  static QStringList Titles(IPlaylist& iPlaylist) {
    QStringList result;
    for (int i = 0; i < iPlaylist.GetCount(); ++i) result.append(iPlaylist.GetItem(i)->GetTitle());
    return result;
  }

  // The same list the playout hands to the actions, so databases deleted here are gone for them as
  // well.
  Ref<TDatabaseList> fList;
  // The database of a position of the list.
  TFakeDatabase& Database(int iIndex) { return dynamic_cast<TFakeDatabase&>(*fList->GetItem(iIndex)); }
};

TEST_F(DatabaseActions, TheSlotIsTheHourOfTheClockPlusBothOffsets) {
  // Central European time with summer time from the last Sunday in March, whatever zone the
  // machine is set to. The last step of this test needs that change.
  TTimeZoneScope zone("CET-1CEST,M3.5.0,M10.5.0/3");
  fClock.SetNow(EncodeDateTime(2024, 1, 15, 10, 58, 30));
  Action("DatabaseLoadPlaylist", {paoNextPlaylist})->Execute(0, 0);
  const Ref<IDatabasePlaylistAction> offset = Action("DatabaseLoadPlaylist", {});
  offset->SetTimeOffset(60);
  offset->SetSubPlaylist(2);
  // 10:58:30 plus 60 seconds from the action and 60 from the run is 11:00:30, so hour 11 is
  // loaded. Either offset alone would give 10:59:30 and hour 10.
  offset->Execute(0, 60);
  // On this night clocks go from 02:00 straight to 03:00, so the hour after 01:58 is 03:00.
  fClock.SetNow(EncodeDateTime(2024, 3, 31, 1, 58, 0));
  Action("DatabaseLoadPlaylist", {paoNextPlaylist})->Execute(0, 0);
  EXPECT_EQ(fCalls.Take(), (QStringList{"{LIB}: hour 2024-01-15T11:00:00 sub 0", "{LIB}: hour 2024-01-15T11:00:00 sub 2",
                                        "{LIB}: hour 2024-03-31T03:00:00 sub 0"}));
  // Three loads leave four items: loading replaces the content and does not append.
  EXPECT_EQ(Titles(Control(0)), (QStringList{"one", "two", "three", "four"}));
}

TEST_F(DatabaseActions, TheDatabaseIsFoundByIDOrAsTheFirstEnabledOne) {
  const Ref<IDatabasePlaylistAction> action = Action("DatabaseAppendPlaylist", {});
  action->SetDatabaseID("{ARCHIVE}");
  action->Execute(0, 0);
  EXPECT_EQ(fCalls.Take().first().section(':', 0, 0), "{ARCHIVE}");
  action->SetDatabaseID("{GONE}");
  EXPECT_EQ(FailureOf(action), "Unknown database: {GONE}");
  while (fList->GetCount() > 1) fList->Delete(1);
  // Only {OFF} is left in the list, and a disabled database is not picked when no ID is given.
  EXPECT_EQ(FailureOf(Action("DatabaseAppendPlaylist", {})), "No active database connection found.");
  fPlayout->Databases = {};
  EXPECT_EQ(FailureOf(Action("DatabaseAppendPlaylist", {})), "Database access is not available.");
  // Only the first append went through. The three failed ones added nothing.
  EXPECT_EQ(Control(0).GetCount(), 4);
}

TEST_F(DatabaseActions, TheHourGetsItsFixedTimeAndGoesInLikeAPlaylistFile) {
  fClock.SetNow(EncodeDateTime(2024, 1, 15, 13, 58, 0));
  const Ref<IPlaylistItem> playing = CreateDummyPlaylistItem(fPlayout);
  playing->SetTitle("playing");
  Control(0).Add(playing);
  Control(0).Playing = true;
  // The inserted hour is expected at this position, right behind the playing item.
  Control(0).NextIndex = 1;
  // At 13:58 the next hour is 14:00. With the dummy option a separate item in front of the hour
  // carries the fixed time, so "one" moves to position 2.
  Action("DatabaseInsertAndPlayPlaylist", {paoNextPlaylist, paoFixedTime, paoFixedTimeDummy})->Execute(0, 0);
  EXPECT_EQ(Titles(Control(0)), (QStringList{"playing", "Top of the hour", "one", "two", "three", "four"}));
  const Ref<IPlaylistItem> dummy = Control(0).GetItem(1);
  EXPECT_EQ(dummy->GetTiming(), timHard);
  EXPECT_EQ(TimeToISO(dummy->GetFixTime()), "14:00:00");
  // The control is already playing, so the action moves on to the next item.
  EXPECT_EQ(fCalls.Take().last(), "control 0: next");

  fPlayout->GetConfig()->WriteString(kInstanceCategory, "Options", "FixTimeDummyTitle", "Full hour");
  // Without the dummy option the first item itself gets the fixed time, here a soft one. Without
  // paoNextPlaylist the hour is the current one, 13:00.
  Action("DatabaseLoadPlaylist", {paoFixedTime, paoSoftFixedTime})->Execute(0, 0);
  EXPECT_EQ(Titles(Control(0)), (QStringList{"one", "two", "three", "four"}));
  EXPECT_EQ(Control(0).GetItem(0)->GetTiming(), timSoft);
  EXPECT_EQ(TimeToISO(Control(0).GetItem(0)->GetFixTime()), "13:00:00");

  // An empty hour: fixed times change nothing, the option reports it and nothing is inserted.
  Database(1).Hour.clear();
  Action("DatabaseInsertPlaylist", {paoFixedTime, paoFixedTimeDummy})->Execute(0, 0);
  EXPECT_EQ(Control(0).GetCount(), 4);
  EXPECT_EQ(FailureOf(Action("DatabaseInsertPlaylist", {paoErrorIfEmpty})),
            "The retrieved database playlist is empty.");
  EXPECT_EQ(Control(0).GetCount(), 4);
}

TEST_F(DatabaseActions, PreparationFailuresAreWarningsUnlessAsked) {
  fClock.SetNow(EncodeDateTime(2024, 1, 15, 10, 20, 0));
  // No advertising scheduler yet: the hour is used as it is.
  Action("DatabaseLoadPlaylist", {paoUpdateAdvertising, paoUpdateAdvertisingSave})->Execute(0, 0);
  EXPECT_EQ(Control(0).GetCount(), 4);
  EXPECT_TRUE(PlayoutLogLines().contains(
      "Warning:Error updating advertising: The advertising scheduler is not available."));
  // The option to save has no effect after a failed update, so the stored hour stays as it was.
  EXPECT_FALSE(fCalls.Take().join(" ").contains("saved"));

  // The script runs over the new playlist; its failure is logged, and raised only when asked.
  const Ref<IDatabasePlaylistAction> script = Action("DatabaseAppendPlaylist", {});
  script->SetPostprocessingScript("tidy.trs");
  script->Execute(0, 0);
  EXPECT_EQ(Control(0).GetCount(), 8);
  // The script saw 4 items although the control now holds 8: it works on the retrieved playlist
  // alone, not on the items already there.
  EXPECT_EQ(ScriptCalls().Take(), QStringList{"script tidy.trs on 4 items"});
  script->SetPostprocessingScript("broken.trs");
  script->Execute(0, 0);
  // The hour is appended even though its script failed: 8 plus 4 items.
  EXPECT_EQ(Control(0).GetCount(), 12);
  EXPECT_TRUE(PlayoutLogLines().contains("Error:Script broken.trs failed"));
  script->SetPlaylistOptions({paoErrorIfPostprocessingFails});
  EXPECT_EQ(FailureOf(script), "Script broken.trs failed");
  // With the option the failure stops the action before anything is appended, so the count stays
  // at 12.
  EXPECT_EQ(Control(0).GetCount(), 12);
}

TEST_F(DatabaseActions, SkippingToTheCurrentTimeKeepsTheItemThatPlaysNow) {
  fClock.SetNow(EncodeDateTime(2024, 1, 15, 10, 20, 0));
  Action("DatabaseLoadPlaylist", {paoSkipToCurrentTime})->Execute(0, 0);
  // Starts 10:00, 10:04, 10:12 and 10:25: the item of 10:12 plays now.
  QStringList states;
  for (int i = 0; i < Control(0).GetCount(); ++i)
    states.append(TEnum<TPlaylistItemState>::ToKey(Control(0).GetMetadata(i)->GetState()));
  // 10:20 lies between 10:12 and 10:25, so the third item is kept whole. Items that have already
  // ended stay in the list and are only marked as skipped.
  EXPECT_EQ(states, (QStringList{"Skipped", "Skipped", "Normal", "Normal"}));
}

TEST_F(DatabaseActions, OptionsAreStoredAsPlaylistOptionElements) {
  const Ref<IDatabasePlaylistAction> action = Action("DatabaseLoadAndPlayPlaylist", {paoNextPlaylist, paoFixedTime});
  action->SetDatabaseID("{LIB}");
  const QString xml = action->GetXML();
  // Only options that are set are written, each as an element of its own.
  EXPECT_TRUE(xml.contains(R"(<PlaylistOptions><PlaylistOption Name="NextPlaylist" Value="on"/>)"
                           R"(<PlaylistOption Name="FixedTime" Value="on"/></PlaylistOptions>)"))
      << xml.toStdString();
  EXPECT_TRUE(xml.contains("<DatabaseID>{LIB}</DatabaseID>"));
  EXPECT_EQ(action->GetCaption(), "Load and play database playlist");
  action->Execute(0, 0);
  // Loading and playing ends with "play", where the insertion into a playing control above ended
  // with "next".
  EXPECT_EQ(fCalls.Take().last(), "control 0: play");
}
