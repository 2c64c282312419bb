#include "DB/TDBTest.h"

#include "Actions/IActionKinds.h"
#include "DB/IDBTemplate.h"
#include "DB/IDBTemplateItemKinds.h"
#include "DB/SQL/DBSchemaSetup.h"
#include "DB/SQL/TDBConnectionLite.h"
#include "DB/TDBTemplate.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/SQL/ISQLConnection.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Serialization/ISerializable.h"
#include "modules/DBLite/GUI/TDBLiteModule.h"
#include "support/GeneratorLibrary.h"
#include "support/TimeZoneScope.h"

#include <QDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

// A library-file connection that lets a test act between the action's look at an hour and its
// save, as an operator at another workstation would.
class TInterruptedLiteConnection : public TDBConnectionLite {
public:
  using TDBConnectionLite::TDBConnectionLite;

  Ref<IPlaylist> GetPlaylistEx(TDateTime iSlot, const QString& iStation, int iSubPlaylist,
                               Ref<IPlaylistVersionInfo>& oVersionInfo) override {
    Ref<IPlaylist> result = TDBConnectionLite::GetPlaylistEx(iSlot, iStation, iSubPlaylist, oVersionInfo);
    if (AfterLook) AfterLook(iSlot);
    return result;
  }

  std::function<void(TDateTime)> AfterLook;
};

class DBGeneratePlaylistsAction : public TDBTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    CreateInstance({&TCoreModule::ClassInfo(), &TDBLiteModule::ClassInfo()})->Initialize();
    const QString file = TempPath(QStringLiteral("library.trdb"));
    fSQL = TDBConnectionLite::CreateConnection(file, {}, {});
    const QString id = CreateDBSchema(*fSQL, QStringLiteral("sqlite"));
    fConnection = MakeRef<TInterruptedLiteConnection>(Instance());
    fConnection->SetFilename(file);
    fConnection->SetDatabaseID(id);
    fConnection->SetSynchronousMode(QStringLiteral("OFF"));
    Instance()->GetDatabases()->Add(fConnection);
    fConnection->SetActiveSync();
    ASSERT_EQ(fConnection->GetState(), dsConnected) << fConnection->GetErrorMessage().toStdString();
    fHourTemplate = StoreHour(QStringLiteral("Generated"));
    AssignEveryHour(0, fHourTemplate);
  }
  void TearDown() override {
    Instance()->GetDatabases()->Clear();
    fConnection->SetActive(false);
    fConnection = {};
    fSQL = {};
    TDBTest::TearDown();
  }

  // An hour template named "Hour <title>" of one dummy item titled iTitle.
  QString StoreHour(const QString& iTitle) {
    const Ref<IDBTemplate> hour = MakeRef<TDBTemplate>(Instance());
    hour->SetName(QStringLiteral("Hour ") + iTitle);
    const Ref<IDBTemplateItem> position =
        Supports<IDBTemplateItem>(Instance()->GetFactory()->CreateObjectByClassID(IDBTemplateItem::IID, "Dummy"));
    Supports<IBaseDummyDBTemplateItem>(position)->SetItemTitle(iTitle);
    position->SetDuration(60);
    hour->Add(position);
    return StoreTemplate(fConnection, QStringLiteral("hour"), hour);
  }
  // The hour template for every hour of the week of sub-playlist iSubPlaylist but iExceptHour.
  void AssignEveryHour(int iSubPlaylist, const QString& iTemplate, int iExceptHour = -1) {
    QStringList entries;
    for (int day = 1; day <= 7; ++day)
      for (int hour = 0; hour < 24; ++hour)
        if (hour != iExceptHour)
          entries << QStringLiteral(R"({"Condition":"Default","Day":%1,"Hour":%2,"Template":"%3"})")
                         .arg(day)
                         .arg(hour)
                         .arg(iTemplate);
    fConnection->ProcessRequest(QStringLiteral("PUT"), QStringLiteral("/templates/hour/assignment/%1").arg(iSubPlaylist),
                                {}, JSONToPersistentStorage(u'[' + entries.join(u',') + u']'), {});
  }

  Ref<IDBGeneratePlaylistsAction> Action(int iHours) {
    const Ref<IDBGeneratePlaylistsAction> result = Supports<IDBGeneratePlaylistsAction>(
        Instance()->GetFactory()->CreateObjectByClassID(IAction::IID, QStringLiteral("DatabaseGeneratePlaylists")));
    EXPECT_TRUE(result);
    result->SetHours(iHours);
    return result;
  }

  // The stored hours of the sub-playlist as "yyyy-mm-dd hh:title" of each stored item, in slot
  // order, as the library's table holds them.
  QStringList StoredHours(int iSubPlaylist = 0) {
    const Ref<ISQLPreparedStatement> statement = fSQL->PrepareStatement(QStringLiteral(
        "SELECT slot, pos FROM playlist WHERE subplaylist = :subplaylist ORDER BY slot, pos"));
    statement->SetIntByName(QStringLiteral("subplaylist"), iSubPlaylist);
    const Ref<ISQLResultSet> rows = statement->ExecuteQueryPrepared();
    QStringList result;
    while (rows->Next()) {
      const TDateTime slot = rows->GetTimestamp(1);
      const QString title = fConnection->GetPlaylist(slot, iSubPlaylist)->GetItem(rows->GetInt(2))->GetTitle();
      result << FormatDateTimeEx(QStringLiteral("yyyy-mm-dd hh"), slot) + u':' + title;
    }
    return result;
  }
  QStringList StoredSlots(int iSubPlaylist = 0) {
    QStringList result;
    for (const QString& hour : StoredHours(iSubPlaylist)) result << hour.section(u':', 0, 0);
    return result;
  }
  void ForgetStoredHours() {
    fSQL->PrepareStatement(QStringLiteral("DELETE FROM playlist"))->ExecuteUpdatePrepared();
    fSQL->PrepareStatement(QStringLiteral("DELETE FROM playlist_info"))->ExecuteUpdatePrepared();
  }
  // Stores an hour of one dummy item titled iTitle, as the playlist editor does.
  void StoreByHand(TDateTime iSlot, const QString& iTitle) {
    const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
    const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(Instance());
    item->SetTitle(iTitle);
    playlist->Add(item);
    fConnection->SavePlaylist(iSlot, 0, playlist);
  }

  TTimeZoneScope fZone{"Europe/Berlin"};
  Ref<ISQLConnection> fSQL;
  Ref<TInterruptedLiteConnection> fConnection;
  QString fHourTemplate;
};

// Which hours a run stores, by the instance clock, the action's settings and the local calendar
// (Berlin: summer time began 2024-03-31 at 02:00 and ended 2024-10-27 at 03:00).
TEST_F(DBGeneratePlaylistsAction, StoresTheComingCivilHours) {
  struct TCase {
    const char* Name;
    TDateTime Now;
    int Hours;
    bool IncludeCurrent;
    int TimeOffset;
    QStringList Slots;
  };
  const TCase cases[] = {
      {"next hours", EncodeDateTime(2024, 5, 14, 14, 35), 3, false, 0,
       {"2024-05-14 15", "2024-05-14 16", "2024-05-14 17"}},
      {"with the current hour", EncodeDateTime(2024, 5, 14, 14, 35), 3, true, 0,
       {"2024-05-14 14", "2024-05-14 15", "2024-05-14 16"}},
      {"an hour later", EncodeDateTime(2024, 5, 14, 14, 35), 2, false, 3600, {"2024-05-14 16", "2024-05-14 17"}},
      {"across midnight", EncodeDateTime(2024, 5, 14, 22, 59, 59), 3, false, 0,
       {"2024-05-14 23", "2024-05-15 00", "2024-05-15 01"}},
      {"into summer time", EncodeDateTime(2024, 3, 31, 0, 35), 3, false, 0,
       {"2024-03-31 01", "2024-03-31 03", "2024-03-31 04"}},
      {"out of summer time", EncodeDateTime(2024, 10, 27, 0, 35), 4, false, 0,
       {"2024-10-27 01", "2024-10-27 02", "2024-10-27 03", "2024-10-27 04"}},
      {"a day", EncodeDateTime(2024, 10, 26, 23, 10), 24, false, 0, {}},
      {"no hours", EncodeDateTime(2024, 5, 14, 14, 35), 0, false, 0, {}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    ForgetStoredHours();
    fClock.SetNow(test.Now);
    const Ref<IDBGeneratePlaylistsAction> action = Action(test.Hours);
    action->SetIncludeCurrent(test.IncludeCurrent);
    action->SetTimeOffset(test.TimeOffset);
    action->Execute(0, 0);
    if (QString(test.Name) == "a day") {
      // Every hour of the day the clocks went back, each once.
      QStringList day;
      for (int hour = 0; hour < 24; ++hour) day << QString::asprintf("2024-10-27 %02d", hour);
      EXPECT_EQ(StoredSlots(), day);
    } else {
      EXPECT_EQ(StoredSlots(), test.Slots);
    }
  }
}

// Nothing at all happens with no hours to generate: not even the database is looked up.
TEST_F(DBGeneratePlaylistsAction, NoHoursTouchNothing) {
  const Ref<IDBGeneratePlaylistsAction> action = Action(0);
  action->SetDatabaseID(QStringLiteral("TrevalonDB:{unknown}"));
  EXPECT_EQ(FailureOf([&] { action->Execute(0, 0); }), "(no failure)");
  action->SetHours(1);
  EXPECT_EQ(FailureOf([&] { action->Execute(0, 0); }), "Unknown database: TrevalonDB:{unknown}");
  EXPECT_EQ(StoredSlots(), QStringList());
}

// The lines of a run in the system log; a slot without hour template is skipped and the next
// generated.
TEST_F(DBGeneratePlaylistsAction, LogsEachSlotAndSkipsOneWithoutTemplate) {
  AssignEveryHour(0, fHourTemplate, 16);
  fClock.SetNow(EncodeDateTime(2024, 5, 14, 14, 35));
  const int before = LogLines().count();
  Action(3)->Execute(0, 0);
  EXPECT_EQ(StoredSlots(), QStringList({"2024-05-14 15", "2024-05-14 17"}));
  const QString caption = fConnection->GetCaption();
  const auto label = [](int iHour) {
    return FormatDateTimeEx(QStringLiteral("ddddd t"), EncodeDateTime(2024, 5, 14, iHour, 0));
  };
  const QString generating = "Info:%1: Generating playlist for %2 with hour template \"Hour Generated\", music "
                             "template \"\", transition template \"\"";
  EXPECT_EQ(LogLines().mid(before), QStringList({
                                        "Info:" + caption + ": Initializing Mini Scheduler",
                                        generating.arg(caption, label(15)),
                                        "Info:" + caption + ": No hour template set for " + label(16) + ", skipping",
                                        generating.arg(caption, label(17)),
                                    }));
}

// Without "Overwrite" an hour that holds items stays as it is; with it, it is generated anew.
TEST_F(DBGeneratePlaylistsAction, OverwriteDecidesOverFilledHours) {
  fClock.SetNow(EncodeDateTime(2024, 5, 14, 14, 35));
  StoreByHand(EncodeDateTime(2024, 5, 14, 16, 0), QStringLiteral("By hand"));
  Action(3)->Execute(0, 0);
  EXPECT_EQ(StoredHours(), QStringList({"2024-05-14 15:Generated", "2024-05-14 16:By hand", "2024-05-14 17:Generated"}));
  EXPECT_EQ(LogLines().filter("already exists, skipping").count(), 1);

  const Ref<IDBGeneratePlaylistsAction> overwriting = Action(3);
  overwriting->SetOverwrite(true);
  overwriting->Execute(0, 0);
  EXPECT_EQ(StoredHours(),
            QStringList({"2024-05-14 15:Generated", "2024-05-14 16:Generated", "2024-05-14 17:Generated"}));
}

// An edit saved between the action's look at an empty hour and its save is kept: the save is
// refused as based on an older version, the hour skipped and the next one generated.
TEST_F(DBGeneratePlaylistsAction, AnEditSavedMeanwhileSurvives) {
  fClock.SetNow(EncodeDateTime(2024, 5, 14, 14, 35));
  const TDateTime edited = EncodeDateTime(2024, 5, 14, 15, 0);
  fConnection->AfterLook = [&](TDateTime iSlot) {
    if (iSlot != edited) return;
    fConnection->AfterLook = {};
    StoreByHand(edited, QStringLiteral("Operator"));
  };
  Action(2)->Execute(0, 0);
  EXPECT_EQ(StoredHours(), QStringList({"2024-05-14 15:Operator", "2024-05-14 16:Generated"}));
  EXPECT_EQ(LogLines().filter("was saved by somebody else meanwhile, skipping").count(), 1);
}

// A sub-playlist number past the database's last one generates the last one, with its own
// assignment.
TEST_F(DBGeneratePlaylistsAction, ASubPlaylistPastTheEndIsTheLastOne) {
  fConnection->ProcessRequest(
      QStringLiteral("PUT"), QStringLiteral("/subplaylists"), {},
      JSONToPersistentStorage(QStringLiteral(R"([{"TargetDuration":3600},{"Name":"News","TargetDuration":600}])")), {});
  const int last = fConnection->GetSubPlaylists()->GetCount() - 1;
  ASSERT_EQ(last, 1);
  AssignEveryHour(last, StoreHour(QStringLiteral("Last")));
  fClock.SetNow(EncodeDateTime(2024, 5, 14, 14, 35));
  const Ref<IDBGeneratePlaylistsAction> action = Action(1);
  action->SetSubPlaylist(last + 5);
  action->Execute(0, 0);
  EXPECT_EQ(StoredHours(last), QStringList({"2024-05-14 15:Last"}));
  EXPECT_EQ(StoredHours(0), QStringList());
}

// "DebugLog" has the generator write its log beside the station's files, named by database,
// station and the run's start.
TEST_F(DBGeneratePlaylistsAction, DebugLogGoesToTheRootFolder) {
  fClock.SetNow(EncodeDateTime(2024, 5, 14, 14, 35, 7));
  const Ref<IDBGeneratePlaylistsAction> action = Action(1);
  action->SetDebugLog(true);
  action->Execute(0, 0);
  const QString name = "MiniSchedulerLog-" + fConnection->GetDatabaseID() + "-1-20240514-143507.txt";
  EXPECT_EQ(QDir(TempPath()).entryList({"MiniSchedulerLog-*"}), QStringList({name}));
}

// The persistent form: defaults are not written.
TEST_F(DBGeneratePlaylistsAction, SavesItsSettings) {
  const Ref<IDBGeneratePlaylistsAction> action = Action(1);
  const QString plain = Supports<ISerializable>(action)->GetXML(false);
  EXPECT_FALSE(plain.contains("Hours")) << plain.toStdString();
  action->SetHours(24);
  action->SetIncludeCurrent(true);
  action->SetOverwrite(true);
  action->SetDebugLog(true);
  const Ref<IDBGeneratePlaylistsAction> copy = Action(1);
  Supports<ISerializable>(copy)->LoadFromXML(Supports<ISerializable>(action)->GetXMLDoc()->GetDocumentElement());
  EXPECT_EQ(copy->GetHours(), 24);
  EXPECT_TRUE(copy->GetIncludeCurrent());
  EXPECT_TRUE(copy->GetOverwrite());
  EXPECT_TRUE(copy->GetDebugLog());
}

}  // namespace
