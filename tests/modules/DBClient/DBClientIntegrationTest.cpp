#include "DBServerTestLibrary.h"
#include "RESTTestClient.h"
#include "RESTTestUsers.h"

#include "Classes/Instance/TInstanceTest.h"
#include "support/AudioFixtures.h"

#include "Classes/Base/Exception.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "DB/EDBBackendException.h"
#include "DB/EFileExists.h"
#include "DB/IDBPermissions.h"
#include "DB/SQL/TDBConnectionLite.h"
#include "DB/TPlaylistVersionInfo.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "modules/Core/TCoreModule.h"
#include "modules/DBClient/TDBClientDatabase.h"
#include "modules/DBServer/TDBServerSlot.h"
#include "modules/REST/TSimpleAuthManager.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// A library served by a slot on loopback and a client connection to it with the token of a user.
class DBClientIntegration : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    QDir().mkpath(TempPath("config"));
    CreateInstance({&TCoreModule::ClassInfo()})->Initialize();
    fStorage = TempPath("library/music");
    fDatabaseID = CreateServedLibrary(TempPath("library.trdb"), fStorage);
    fServed = MakeRef<TDBConnectionLite>(fInstance);
    fServed->SetFilename(TempPath("library.trdb"));
    fServed->SetDatabaseID(fDatabaseID);
    fServed->SetActiveSync();
    {
      TSimpleAuthManager store(TempPath("config/auth.db"), "DBServer_" + fServed->GetUniqueID());
      AddTestUser(store, "manager", "pw", R"({"UserLevel":"Manager"})");
    }
    fSlot = MakeRef<TDBServerSlot>(fInstance, fServed);
    fSlot->SetPort(0);
    fSlot->SetEnabled(true);
    fSlot->SetActive(true);
    ASSERT_NE(fSlot->BoundPort(), 0) << fSlot->GetLog()->GetText().toStdString();
    const TTestHTTPReply login = PerformTestRequest(FormPost(
        QString("http://127.0.0.1:%1/auth/token").arg(fSlot->BoundPort()), "grant_type=password&username=manager&password=pw"));
    ASSERT_EQ(login.Status, 200) << login.Body.constData();
    fClient = Client(JSONBytesToPersistentStorage(login.Body)->AsObject()->FindString("access_token", {}));
  }
  void TearDown() override {
    if (fClient) fClient->SetActive(false);
    fClient = {};
    fSlot->SetActive(false);
    fSlot = {};
    fServed->SetActive(false);
    fServed = {};
    TInstanceTest::TearDown();
  }

  Ref<TDBClientDatabase> Client(const QString& iToken) {
    const Ref<TDBClientDatabase> client = MakeRef<TDBClientDatabase>(fInstance);
    client->SetHost("127.0.0.1");
    client->SetPort(fSlot->BoundPort());
    client->SetToken(iToken);
    client->SetDatabaseID(fDatabaseID);
    return client;
  }

  QString fStorage;
  QString fDatabaseID;
  Ref<TDBConnectionLite> fServed;
  Ref<TDBServerSlot> fSlot;
  Ref<TDBClientDatabase> fClient;
};

// Connected, the client has the user's rights and the server's capabilities, and the library's
// items name their files as files of the server.
TEST_F(DBClientIntegration, ConnectsWithTheUsersRightsAndReadsItems) {
  fClient->SetActiveSync();
  EXPECT_EQ(fClient->GetPermissions()->GetUserLevel(), ulManager);
  EXPECT_TRUE(fClient->GetBackend()->GetCapabilities().Contains(dbbcEditItems));
  const Ref<IFilePlaylistItem> item = Supports<IFilePlaylistItem>(fClient->CreatePlaylistItem("1"));
  ASSERT_TRUE(item);
  EXPECT_EQ(item->GetTitle(), "Tone");
  EXPECT_EQ(item->GetFilename(), "dbserver:" + fDatabaseID + ":1:tone.wav");
  QString url;
  ASSERT_TRUE(fClient->ResolveDBUrl(item->GetFilename(), false, url));
  EXPECT_EQ(url, "/storages/1/files/tone.wav");
}

// A refused token fails the connection with the server's answer.
TEST_F(DBClientIntegration, ARefusedTokenFailsTheConnection) {
  fClient = Client("not-a-token");
  try {
    fClient->SetActiveSync();
    ADD_FAILURE() << "connected";
  } catch (const EDBBackendException& error) {
    EXPECT_EQ(error.Code(), 401);
  }
}

// An hour saved by two writers: the stale one is refused with 409, then forced.
TEST_F(DBClientIntegration, SavesAnHourWithTheVersionCheck) {
  fClient->SetActiveSync();
  const TDateTime slot = EncodeDateTime(2026, 12, 14, 10);
  Ref<IPlaylistVersionInfo> first;
  Ref<IPlaylistVersionInfo> second;
  fClient->GetPlaylistEx(slot, "1", 0, first);
  fClient->GetPlaylistEx(slot, "1", 0, second);
  const Ref<IPlaylist> playlist = CreatePlaylist(fInstance);
  playlist->Add(fClient->CreatePlaylistItem("1"));
  fClient->SavePlaylistEx(slot, 0, playlist, first, false);
  try {
    fClient->SavePlaylistEx(slot, 0, playlist, second, false);
    ADD_FAILURE() << "no conflict";
  } catch (const EDBBackendException& error) {
    EXPECT_EQ(error.Code(), 409);
  }
  fClient->SavePlaylistEx(slot, 0, playlist, second, true);
  Ref<IPlaylistVersionInfo> stored;
  EXPECT_EQ(fClient->GetPlaylistEx(slot, "1", 0, stored)->GetCount(), 1);
}

// A WAV uploaded to storage 1 becomes a file of the server with a date; the same file again under
// "Skip" is refused as existing; the file is deleted on the server.
TEST_F(DBClientIntegration, UploadsDatesAndDeletesStoredFiles) {
  fClient->SetActiveSync();
  TAudioFixture fixture;
  fixture.Seconds = 0.1;
  const QString wav = AudioFixturePath(fixture);
  const auto upload = [&](TDBOverwritePolicy iPolicy) {
    return fClient->UploadFile(wav, CreateFilePlaylistItem(fInstance, wav, {}), "1", "up.wav", {}, {}, iPolicy, {});
  };
  const Ref<IFilePlaylistItem> stored = upload(opSkip);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->GetFilename(), "dbserver:" + fDatabaseID + ":1:up.wav");
  EXPECT_TRUE(QFile::exists(fStorage + "/up.wav"));
  EXPECT_THROW(upload(opSkip), EFileExists);

  TDateTime date = 0;
  ASSERT_TRUE(fClient->GetFileDate(stored->GetFilename(), date));
  const QDateTime modified = QFileInfo(fStorage + "/up.wav").lastModified();
  EXPECT_EQ(date, QDateTimeToDateTime(modified.addMSecs(-modified.time().msec())));
  EXPECT_FALSE(fClient->GetFileDate("dbserver:other:1:up.wav", date));
  // A file item of the server's file asks the database client of the instance for its date.
  const Ref<IFilePlaylistItem> item = CreateFilePlaylistItem(fInstance, stored->GetFilename(), {});
  TDateTime itemDate = 0;
  EXPECT_FALSE(item->GetFileDate(itemDate));
  fInstance->GetDatabases()->Add(fClient);
  ASSERT_TRUE(item->GetFileDate(itemDate));
  EXPECT_EQ(itemDate, date);
  EXPECT_FALSE(CreateFilePlaylistItem(fInstance, "dbserver:other:1:up.wav", {})->GetFileDate(itemDate));
  fInstance->GetDatabases()->Remove(fClient);
  // The list, inactive, disconnected what it took.
  fClient->SetActiveSync();

  fClient->DeleteFile(stored->GetFilename());
  EXPECT_FALSE(QFile::exists(fStorage + "/up.wav"));
  try {
    fClient->DeleteFile(wav);
    ADD_FAILURE() << "deleted a local file";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Invalid file URL.");
  }
}

}  // namespace
