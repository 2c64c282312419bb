#include "TDBTest.h"
#include "TTestDBConnection.h"

#include "DB/TDBImportSettings.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

// The folders Music (1) > Rock (2) > Hard (3) of a database whose configuration documents the test
// sets.
class DBImportSettings : public TDBItemTest {
protected:
  void SetUp() override {
    TDBItemTest::SetUp();
    fConnection = MakeRef<TTestDBConnection>(Instance(), TDBCapabilities{});
    fConnection->SetActiveSync();
    Backend().Answer("GET", "/folders",
                     R"([{"ID":"1","Name":"Music"},{"ID":"2","Name":"Rock","Parent":"1"},)"
                     R"({"ID":"3","Name":"Hard","Parent":"2"}])");
    Backend().TakeRequests();
  }
  void TearDown() override {
    fConnection = {};
    TDBItemTest::TearDown();
  }
  TFakeDBBackend& Backend() { return *fConnection->Backend; }
  // Every document names its own storage.
  void Document(const QString& iPath, const QString& iOverride) {
    const QString name = iPath.section('/', -2, -2);
    Backend().Answer("GET", iPath,
                     QStringLiteral(R"({"ImportSettingsOverride":"%1","ImportStorage":"%2"})").arg(iOverride, name));
  }
  // The paths asked, in order.
  QStringList AskedPaths() {
    QStringList paths;
    for (const QString& line : Backend().TakeRequests()) paths.append(line.section(' ', 1, 1));
    return paths;
  }

  Ref<TTestDBConnection> fConnection;
};

// The level that decides, and the documents asked on the way.
TEST_F(DBImportSettings, TheNearestOverridingLevelDecides) {
  struct TCase {
    const char* Name;
    QHash<QString, QString> Overrides;  // document path → "ImportSettingsOverride"
    const char* Folder;
    const char* Storage;
    QStringList Asked;
  };
  const TCase cases[] = {
      {"the folder's own", {{"/folders/3/config", "on"}, {"/folders/2/config", "on"}}, "3", "3", {"/folders/3/config"}},
      {"a parent's",
       {{"/folders/3/config", "off"}, {"/folders/2/config", "true"}},
       "3",
       "2",
       {"/folders/3/config", "/folders", "/folders/2/config"}},
      {"the station's, as the root is never asked",
       {{"/folders/1/config", ""}, {"/stations/1/config", "on"}},
       "1",
       "1",
       {"/folders/1/config", "/folders", "/stations/1/config"}},
      {"the database's: yes is not on",
       {{"/folders/unsorted/config", "yes"}, {"/stations/1/config", "1"}, {"/config", ""}},
       "unsorted",
       "",
       {"/folders/unsorted/config", "/folders", "/stations/1/config", "/config"}},
  };
  for (const TCase& item : cases) {
    SCOPED_TRACE(item.Name);
    for (auto it = item.Overrides.begin(); it != item.Overrides.end(); ++it) Document(it.key(), it.value());
    const Ref<TDBImportSettings> settings = MakeRef<TDBImportSettings>(Instance());
    settings->LoadForFolder(fConnection, item.Folder);
    EXPECT_EQ(settings->GetStorage(), item.Storage);
    EXPECT_EQ(AskedPaths(), item.Asked);
  }
}

// Stored texts as the settings read them; missing keys give the defaults of the enumerations and
// tasks. Unlike the plain configuration read, loading for a folder starts from a new object: the
// storage, the item type and a policy that names no value are those of a new object, not the
// earlier ones.
TEST_F(DBImportSettings, ReadsTheStoredTextsLeniently) {
  struct TCase {
    const char* JSON;
    TDBOverwritePolicy Policy;
    TFileImportTasks Tasks;
  };
  const TCase cases[] = {
      {R"({})", opRename, TFileImportTasks::AllValues()},
      {R"({"ImportOverwritePolicy":"replace","ImportImportTasks":"-"})", opReplace, {}},
      {R"({"ImportOverwritePolicy":"Overwrite","ImportImportTasks":""})", opRename, {}},
      {R"({"ImportImportTasks":"AutoCue, Loudness"})", opRename, {fitAutoCue, fitLoudness}},
      {R"({"ImportImportTasks":"All"})", opRename, TFileImportTasks::AllValues()},
  };
  Backend().Answer("GET", "/folders/unsorted/config", "{}");
  Backend().Answer("GET", "/stations/1/config", "{}");
  for (const TCase& item : cases) {
    SCOPED_TRACE(item.JSON);
    Backend().Answer("GET", "/config", item.JSON);
    const Ref<TDBImportSettings> settings = MakeRef<TDBImportSettings>(Instance());
    settings->SetStorage("kept");
    settings->SetItemType(pitMusic);
    settings->SetOverwritePolicy(opSkip);
    settings->LoadForFolder(fConnection, "unsorted");
    EXPECT_EQ(settings->GetStorage(), "");
    EXPECT_EQ(settings->GetItemType(), pitUnknown);
    EXPECT_EQ(settings->GetOverwritePolicy(), item.Policy);
    EXPECT_EQ(settings->GetTranscodeCondition(), tcNever);
    EXPECT_EQ(settings->GetImportTasks(), item.Tasks);
  }
}

// Choosing another folder forgets what the first folder's level set: its storage, subfolder, type,
// policy, condition and tasks (a new object's values where the level has none).
TEST_F(DBImportSettings, AnotherFolderStartsFromANewObject) {
  Backend().Answer("GET", "/folders/3/config",
                   R"({"ImportSettingsOverride":"on","ImportStorage":"S1","ImportStorageSubfolder":"Rock\\%y",)"
                   R"("ImportItemType":"Music","ImportOverwritePolicy":"Skip","ImportTranscodeCondition":"Always",)"
                   R"("ImportImportTasks":"TMD","ImportTranscodeSettingsBitrate":"320"})");
  Backend().Answer("GET", "/folders/1/config", R"({"ImportSettingsOverride":"on","ImportStorage":"S2"})");
  const Ref<TDBImportSettings> settings = MakeRef<TDBImportSettings>(Instance());
  settings->LoadForFolder(fConnection, "3");
  ASSERT_EQ(settings->GetStorageSubfolder(), "Rock\\%y");
  settings->LoadForFolder(fConnection, "1");
  EXPECT_EQ(settings->GetStorage(), "S2");
  EXPECT_EQ(settings->GetStorageSubfolder(), "");
  EXPECT_EQ(settings->GetItemType(), pitUnknown);
  EXPECT_EQ(settings->GetOverwritePolicy(), opRename);
  EXPECT_EQ(settings->GetTranscodeCondition(), tcNever);
  EXPECT_EQ(settings->GetImportTasks(), TFileImportTasks::AllValues());
}

// A failing request ends the load with its error.
TEST_F(DBImportSettings, AFailingRequestRaises) {
  Backend().Fail("GET", "/folders/3/config", 500, "Database gone");
  const Ref<TDBImportSettings> settings = MakeRef<TDBImportSettings>(Instance());
  EXPECT_EQ(FailureOf([&] { settings->LoadForFolder(fConnection, "3"); }), "Database gone");
}

}  // namespace
