/*
 * Runs the connection-bound helpers of DB/DBTools.h against a TTestDBConnection, whose Backend
 * returns answers scripted by verb and path. The fixture gives each test its own connection,
 * already activated synchronously, so no test waits for a connect. The first test sends its
 * lookups through the backend; the second builds its network messages by hand and takes only the
 * database ID from the connection.
 */
#include "TDBTest.h"
#include "TTestDBConnection.h"

#include "Classes/Base/TimeText.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Objects/TBaseMessage.h"
#include "DB/DBTools.h"
#include "DB/TPlaylistVersionInfo.h"

#include <gtest/gtest.h>

#include <QVariant>

namespace {

class DBToolsConnection : public TDBItemTest {
protected:
  void SetUp() override {
    TDBItemTest::SetUp();
    fConnection = MakeRef<TTestDBConnection>(Instance(), TDBCapabilities{});
    fConnection->SetActiveSync();
  }
  void TearDown() override {
    fConnection = {};
    TDBItemTest::TearDown();
  }
  Ref<TTestDBConnection> fConnection;
};

TEST_F(DBToolsConnection, ItemCaptionsAndSchedulerOptions) {
  fConnection->Backend->Answer("GET", "/items/5", R"({"Class":"Dummy","DatabaseID":"5","Title":"Five"})");
  EXPECT_EQ(FormatItemIDAndTitle(fConnection, "5"), "5: Five");
  // No answer is scripted for item 6, so only the title is replaced, by "?". An empty ID gives an
  // empty text, not ": ?".
  EXPECT_EQ(FormatItemIDAndTitle(fConnection, "6"), "6: ?");
  EXPECT_EQ(FormatItemIDAndTitle(fConnection, ""), "");

  fConnection->Backend->Answer("GET", "/config/Dummy", R"("off")");
  // The stored value overrides the set passed in, in both directions: "off" removes an option that
  // was passed as set, and "on" below adds one to an empty set.
  EXPECT_FALSE(LoadSchedulerOptions(fConnection, TDBSchedulerOptions{dbsoDummy}).Contains(dbsoDummy));
  fConnection->Backend->Answer("GET", "/config/Dummy", R"("on")");
  EXPECT_TRUE(LoadSchedulerOptions(fConnection, {}).Contains(dbsoDummy));
}

// What a save of another workstation announces, and which open hour it concerns.
TEST_F(DBToolsConnection, APlaylistChangeMessageNamesItsHourAndVersion) {
  const TDateTime slot = EncodeDateTime(2024, 5, 1, 10);
  // The announced version is fixed at 5; the cases vary the other fields and the version already
  // known.
  const auto message = [&](const QString& iType, const QString& iDatabase, const QString& iSlot, int iSubPlaylist) {
    const Ref<IPersistentObject> change = CreatePersistentObject();
    change->SetString("Database", iDatabase)->SetString("Slot", iSlot)->SetInteger("SubPlaylist", iSubPlaylist);
    change->CreateObject("VersionInfo")->SetString("Version", "5");
    return Ref<IBaseMessage>(MakeRef<TBaseMessage>(
        QStringLiteral("NETWORKMSG"), QVariantList{iType, QString(), QVariant::fromValue(Ref<IPersistentStorage>(change))},
        0));
  };
  const QString id = fConnection->GetDatabaseID();
  const Ref<IPlaylistVersionInfo> version4 = MakeRef<TPlaylistVersionInfo>(Instance());
  version4->SetVersion("4");
  const Ref<IPlaylistVersionInfo> version5 = MakeRef<TPlaylistVersionInfo>(Instance());
  version5->SetVersion("5");
  const Ref<IBaseMessage> change = message("DB_PLAYLIST_CHANGE", id, "2024-05-01T10:00:00", 0);
  // With no known version a matching message counts as a change. Otherwise the versions decide: 4
  // against the announced 5 is a change, 5 against 5 is not.
  EXPECT_TRUE(IsPlaylistChangeMessage(change, fConnection, 0, {}, slot));
  EXPECT_TRUE(IsPlaylistChangeMessage(change, fConnection, 0, version4, slot));
  EXPECT_FALSE(IsPlaylistChangeMessage(change, fConnection, 0, version5, slot));
  EXPECT_FALSE(IsPlaylistChangeMessage(change, fConnection, 1, {}, slot));
  EXPECT_FALSE(IsPlaylistChangeMessage(change, fConnection, 0, {}, slot + kOneHour));
  EXPECT_FALSE(IsPlaylistChangeMessage(message("DB_PLAYLIST_CHANGE", "{other}", "2024-05-01T10:00:00", 0), fConnection, 0,
                                       {}, slot));
  EXPECT_FALSE(IsPlaylistChangeMessage(message("DB_ITEM_CHANGE", id, "2024-05-01T10:00:00", 0), fConnection, 0, {}, slot));
  // The third element is a plain number instead of a storage object; such a message has to be
  // turned down, not raise an error.
  EXPECT_FALSE(IsPlaylistChangeMessage(MakeRef<TBaseMessage>(QStringLiteral("NETWORKMSG"),
                                                             QVariantList{"DB_PLAYLIST_CHANGE", QString(), 5}, 0),
                                       fConnection, 0, {}, slot));
}

}  // namespace
