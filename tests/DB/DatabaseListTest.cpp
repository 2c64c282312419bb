/*
 * Tests the list of configured databases: its warning about duplicate IDs, its lookups, connecting
 * all members and loading from the configuration. The first tests fill a TDatabaseList by hand
 * with scripted TTestDatabase objects and read the outcome from the log, the states and the
 * recorded calls. The last one starts a whole instance from an INI file and works with the list
 * which that instance created.
 */
#include "TDBTest.h"
#include "TTestDatabase.h"

#include "DB/TDatabaseList.h"
#include "modules/Core/TCoreModule.h"
#include "Classes/Lists/TListItemClasses.h"
#include "Classes/Objects/TInstanceObjectClass.h"

#include <gtest/gtest.h>

class DatabaseList : public TDBTest {
protected:
  void SetUp() override {
    TDBTest::SetUp();
    fList = MakeRef<TDatabaseList>(Instance());
  }
  void TearDown() override {
    fList = {};
    TInstanceTest::TearDown();
  }
  Ref<TTestDatabase> NewDatabase(const QString& iID) {
    const Ref<TTestDatabase> database = MakeRef<TTestDatabase>(Instance());
    database->SetDatabaseID(iID);
    return database;
  }
  // Filters the whole log, not just the lines since the last call, so the results grow in the
  // course of a test.
  QStringList Duplicates() {
    QStringList result;
    for (const QString& line : LogLines())
      if (line.contains("two or more databases")) result.append(line);
    return result;
  }

  Ref<TDatabaseList> fList;
};

TEST_F(DatabaseList, ADuplicateIDIsReportedOncePerChangeOfTheList) {
  const QString message = QStringLiteral(
      "Error:There are two or more databases with the same database ID (%1) registered in the configuration. This "
      "will lead to unexpected behaviour.");
  fList->Add(NewDatabase("A"));
  fList->Add(NewDatabase("B"));
  EXPECT_TRUE(Duplicates().isEmpty());
  // The second "A" produces one report. Adding "C" later changes the members again, and as the
  // pair is still there it is reported a second time, which makes two lines in total.
  fList->Add(NewDatabase("A"));
  EXPECT_EQ(Duplicates(), (QStringList{message.arg("A")}));
  // A change of a member's state is no change of the members.
  fList->GetItem(0)->SetCustomCaption("First");
  EXPECT_EQ(Duplicates().size(), 1);
  fList->Add(NewDatabase("C"));
  EXPECT_EQ(Duplicates(), (QStringList{message.arg("A"), message.arg("A")}));
  // Both stay; lookups find the first.
  EXPECT_EQ(fList->GetCount(), 4);
  EXPECT_EQ(fList->FindByUniqueID("A"), fList->GetItem(0));
  EXPECT_EQ(fList->FindByUniqueIDCached("A", false, {}), fList->GetItem(0));
}

TEST_F(DatabaseList, CachedLookupsSkipTheExceptionAndTakeTheFirstForAnEmptyID) {
  for (const char* id : {"A", "B", "A"}) fList->Add(NewDatabase(id));
  const Ref<IDatabase> first = fList->GetItem(0);
  const Ref<IDatabase> second = fList->GetItem(1);
  const Ref<IDatabase> third = fList->GetItem(2);
  struct TCase {
    const char* ID;
    bool UseDefault;
    Ref<IDatabase> Except;
    Ref<IDatabase> Expected;
  };
  // An empty ID gives the first database that is not the exception, whatever the flag says. The
  // flag does not make an unknown ID fall back to a default: "Z" finds nothing either way. With
  // the first "A" excepted the search goes on to the second one, and "a" does not match "A".
  const TCase cases[] = {
      {"", false, {}, first},        {"", true, first, second},   {"A", false, first, third},
      {"B", false, {}, second},      {"B", true, second, {}},     {"Z", false, {}, {}},
      {"Z", true, {}, {}},           {"a", false, {}, {}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(fList->FindByUniqueIDCached(c.ID, c.UseDefault, c.Except), c.Expected)
        << c.ID << (c.UseDefault ? " default" : "") << (c.Except ? " except" : "");
  EXPECT_EQ(fList->FindByUniqueID("a"), Ref<IDatabase>());
  // Deleting a member must also reach the cached lookup: the former second database is now the
  // first.
  fList->Delete(0);
  EXPECT_EQ(fList->FindByUniqueIDCached("", false, {}), second);
}

// Every enabled database is connected now; one that fails is logged and left to its connect thread.
TEST_F(DatabaseList, ConnectAllSyncConnectsTheEnabledDatabases) {
  const Ref<TTestDatabase> good = NewDatabase("A");
  const Ref<TTestDatabase> failing = NewDatabase("B");
  // The first scripted connect is used up by ConnectAllSync, the second by the connect thread,
  // which then hangs in it.
  failing->ScriptConnects({"refused", "block"});
  const Ref<TTestDatabase> disabled = NewDatabase("C");
  disabled->SetEnabled(false);
  for (const Ref<TTestDatabase>& database : {good, failing, disabled}) fList->Add(database);
  fList->ConnectAllSync();
  EXPECT_EQ(good->GetState(), dsConnected);
  EXPECT_TRUE(fList->GetActive());
  EXPECT_EQ(disabled->GetState(), dsDisconnected);
  EXPECT_TRUE(disabled->TakeCalls().isEmpty());
  EXPECT_TRUE(failing->GetActive());
  // Waiting until the thread hangs in its connect makes the state and the recorded calls below
  // independent of timing.
  ASSERT_TRUE(failing->Blocking.WaitFor(kInfinite));
  EXPECT_EQ(failing->GetState(), dsConnecting);
  EXPECT_TRUE(LogLines().contains("Error:Error connecting to database Test Database: refused"));
  EXPECT_EQ(failing->TakeCalls(), (QStringList{"connect refused", "connect block"}));
  // The hanging connect has to return before the list is shut down, because the end of a database
  // waits for its connect thread.
  failing->Unblock();
  fList->SetActive(false);
  fList->Clear();
}

class DatabaseListOfTheInstance : public TInstanceTest {};

// The instance creates the list through the factory once its modules are in, and loads it from
// the category "database".
TEST_F(DatabaseListOfTheInstance, IsLoadedFromTheConfiguration) {
  WriteTempFile("config/database.ini",
                "[Database0]\r\nType=TestDB\r\nDatabaseID=A\r\n[Database1]\r\nType=TestDB\r\nDatabaseID=B\r\n"
                "CustomCaption=Archive\r\nEnabled=off\r\n");
  const Ref<TInstanceData> instance = CreateInstance({&TCoreModule::ClassInfo()});
  // The class must be registered before Initialize, which loads the list and needs it to create
  // the objects for "Type=TestDB".
  TListItemClasses::Register(IDatabase::IID, TTestDatabase::ClassInfo());
  instance->Initialize();
  const Ref<IDatabaseList> databases = instance->GetDatabases();
  ASSERT_TRUE(databases);
  ASSERT_EQ(databases->GetCount(), 2);
  EXPECT_EQ(databases->GetItem(0)->GetUniqueID(), "A");
  EXPECT_EQ(databases->GetItem(1)->GetCaption(), "Archive");
  EXPECT_FALSE(databases->GetItem(1)->GetEnabled());
  EXPECT_EQ(databases->GetSectionPrefix(), "Database");
  const Ref<IConfigValuesList> config = databases->GetConfig();
  EXPECT_EQ(config->GetItem(1)->ReadString("Type", {}), "TestDB");
  databases->ConnectAllSync();
  EXPECT_EQ(databases->GetItem(0)->GetState(), dsConnected);
  // Finalize empties the list; the reference held here keeps the list object itself alive, so its
  // count can still be read.
  instance->Finalize();
  EXPECT_EQ(databases->GetCount(), 0);
}
