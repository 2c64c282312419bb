/*
 * Drives the playlist pane over fake databases whose answers are set per request path. The tests
 * cover the entries of the database box, the way from clock, buttons, hour list and date to the
 * hour shown, and the reload after a save. What the pane asked for is read from the back end's
 * request log, and taking the requests empties that log. Answers and clock have to be set before a
 * pane is created, because it loads its hour on opening.
 */
#include "TDatabasePaneTest.h"

#include "modules/CoreGUI/Database/TDatabasePlaylistBrowserForm.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

QString PlaylistWithTitle(const QString& iTitle) {
  // The title goes into the JSON unescaped, so it must not contain quotes or backslashes.
  return QString(R"({"Items":[{"Class":"Dummy","Title":"%1"}]})").arg(iTitle);
}

}  // namespace

// The playlist pane over databases of the fake back end, on the test clock.
class DatabasePlaylistPaneGui : public TDatabasePaneTest {
protected:
  void TearDown() override {
    // The pane has to go while the instance and the databases it uses still exist.
    fPane.reset();
    TDatabasePaneTest::TearDown();
  }
  Ref<TTestDBConnection> AddLibrary(const QString& iCaption, const QString& iSubPlaylists) {
    const Ref<TTestDBConnection> database = AddDatabase(iCaption);
    database->Backend->Answer("GET", "/subplaylists", iSubPlaylists);
    return database;
  }
  TDatabasePlaylistBrowserForm& NewPane() {
    // The old pane is destroyed first. The second reset alone would create the new pane before
    // deleting the old one, and two would exist for a moment.
    fPane.reset();
    fPane.reset(static_cast<TDatabasePlaylistBrowserForm*>(CreatePane("DatabasePlaylistBrowser")));
    return *fPane;
  }
  QStringList Entries() {
    QStringList entries;
    for (int i = 0; i < fPane->cbDatabaseID->count(); ++i) entries.append(fPane->cbDatabaseID->itemText(i));
    return entries;
  }
  QString Shown() {
    // Only the first title is read, as the answers hold one item each; "-" stands for an empty
    // list.
    return fPane->Playlist()->GetCount() > 0 ? fPane->Playlist()->GetItem(0)->GetTitle() : QString("-");
  }
  std::unique_ptr<TDatabasePlaylistBrowserForm> fPane;
};

TEST_F(DatabasePlaylistPaneGui, EntriesNameTheSubPlaylistsOfEveryDatabase) {
  const QString two = R"([{"Name":"Main","TargetDuration":3600},{"Name":"Talk","TargetDuration":600}])";
  const Ref<TTestDBConnection> radio = AddLibrary("Radio", two);
  NewPane();
  // With one database the sub-playlists' names are enough.
  EXPECT_EQ(Entries(), QStringList({"Main", "Talk"}));
  EXPECT_TRUE(fPane->cbDatabaseID->isVisibleTo(fPane.get()));
  // The entry's data is the index of the sub-playlist: 1 for Talk, the second of Radio.
  EXPECT_EQ(fPane->cbDatabaseID->itemData(1).toInt(), 1);

  const Ref<TTestDBConnection> empty = AddLibrary("Empty", "[]");
  const Ref<TTestDBConnection> single = AddLibrary("Single", R"([{"Name":"Main","TargetDuration":3600}])");
  const Ref<TTestDBConnection> disabled = AddLibrary("Disabled", two);
  disabled->SetEnabled(false);
  NewPane();
  // Several entries need the database's caption in front, but a database with a single
  // sub-playlist goes by its caption alone. One without sub-playlists and a disabled one add no
  // entry.
  EXPECT_EQ(Entries(), QStringList({"Radio - Main", "Radio - Talk", "Single"}));
  // Entries count on across databases: Radio has 0 and 1, so Single is 2.
  EXPECT_EQ(fPane->DatabaseOfEntry(2), Ref<IDatabase>(single));

  fInstance->GetDatabases()->Remove(radio);
  fInstance->GetDatabases()->Remove(empty);
  NewPane();
  EXPECT_EQ(Entries(), QStringList({"Single"}));
  // With one entry there is nothing to choose and the box is hidden. isVisibleTo asks relative to
  // the pane, so the answer does not depend on the pane being on screen.
  EXPECT_FALSE(fPane->cbDatabaseID->isVisibleTo(fPane.get()));
}

// Hours are those of the instance's clock, time correction included.
TEST_F(DatabasePlaylistPaneGui, HoursFollowTheInstanceClock) {
  const Ref<TTestDBConnection> radio = AddLibrary("Radio", R"([{"Name":"Main","TargetDuration":3600}])");
  TFakeDBBackend& backend = *radio->Backend;
  backend.Answer("GET", "/playlists/2024/05/01/00/0", PlaylistWithTitle("midnight"));
  backend.Answer("GET", "/playlists/2024/04/30/23/0", PlaylistWithTitle("late"));
  backend.Answer("GET", "/playlists/2024/05/01/01/0", PlaylistWithTitle("one"));
  backend.Answer("GET", "/playlists/2024/05/01/10/0", PlaylistWithTitle("ten"));
  fClock.SetNow(EncodeDateTime(2024, 5, 1, 0, 30));
  NewPane();
  EXPECT_EQ(fPane->PlaylistSlot(), EncodeDate(2024, 5, 1));
  // Entry 0 of the hour list means now and hour h is entry h + 1, so hour 0 is entry 1 and the
  // list has 25 entries.
  EXPECT_EQ(fPane->cbPlaylistHour->currentIndex(), 1);
  EXPECT_EQ(fPane->cbPlaylistHour->count(), 25);
  EXPECT_EQ(Shown(), "midnight");
  EXPECT_EQ(backend.TakeRequests(), QStringList({"GET /subplaylists 1", "GET /playlists/2024/05/01/00/0 1"}));

  struct TCase {
    const char* Name;
    std::function<void()> Act;
    TDateTime Slot;
    QString Shown;
    bool Error = false;
  };
  // The cases build on each other and must keep their order: from 00:00 back to 23:00 of the day
  // before, forward to 00:00, then entry 11 for 10:00. The date change goes to 10:00 on April 30,
  // for which the back end has no answer, hence the error. activated is emitted by hand because Qt
  // sends it only for a choice by the user.
  const TCase cases[] = {
      {"previous on hour 0", [&] { fPane->btnPrevious->click(); }, EncodeDateTime(2024, 4, 30, 23), "late"},
      {"next", [&] { fPane->btnNext->click(); }, EncodeDate(2024, 5, 1), "midnight"},
      {"an hour of the list", [&] { emit fPane->cbPlaylistHour->activated(11); }, EncodeDateTime(2024, 5, 1, 10), "ten"},
      {"another date keeps the hour",
       [&] { fPane->dtpPlaylistDate->setDate(QDate(2024, 4, 30)); }, EncodeDateTime(2024, 4, 30, 10), "-", true},
      {"now with a correction of an hour",
       [&] {
         // The clock still says 00:30; with the correction it is 01:30, so "now" becomes the slot
         // 01:00.
         fInstance->SetTimeCorrection(kOneHour);
         emit fPane->cbPlaylistHour->activated(0);
       },
       EncodeDateTime(2024, 5, 1, 1), "one"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    test.Act();
    EXPECT_EQ(FormatDateTimeEx("yyyy-mm-dd hh:nn", fPane->PlaylistSlot()), FormatDateTimeEx("yyyy-mm-dd hh:nn", test.Slot));
    EXPECT_EQ(Shown(), test.Shown);
    EXPECT_EQ(fPane->dtpPlaylistDate->date(), DateTimeToQDateTime(test.Slot).date());
    // A failure empties the view and says why under it.
    EXPECT_EQ(fPane->lblErrorMessage->isHidden(), !test.Error);
    if (test.Error) {
      EXPECT_TRUE(fPane->lblErrorMessage->text().startsWith("Error: "));
    }
  }

  // A new pane opens on the hour of the corrected clock.
  NewPane();
  EXPECT_EQ(fPane->PlaylistSlot(), EncodeDateTime(2024, 5, 1, 1));
  EXPECT_EQ(Shown(), "one");
}

// A save of the shown hour elsewhere shows the new content; a save of another hour changes nothing.
TEST_F(DatabasePlaylistPaneGui, ASaveOfTheShownHourReloadsIt) {
  const Ref<TTestDBConnection> radio = AddLibrary("Radio", R"([{"Name":"Main","TargetDuration":3600}])");
  TFakeDBBackend& backend = *radio->Backend;
  backend.Answer("GET", "/playlists/2024/05/01/10/0", PlaylistWithTitle("ten"));
  for (const char* hour : {"/playlists/2024/05/01/10/0", "/playlists/2024/05/01/11/0"})
    backend.Answer("PUT", hour, R"({"Version":"6"})");
  fClock.SetNow(EncodeDateTime(2024, 5, 1, 10, 15));
  NewPane();
  EXPECT_EQ(Shown(), "ten");
  // Drops the requests made on opening, so that the count at the end covers only what the saves
  // cause.
  backend.TakeRequests();

  const Ref<IPlaylist> saved = CreatePlaylist(fInstance);
  // The other hour is saved first. If that made the pane reload, it would add a second GET to the
  // count below.
  radio->SavePlaylist(EncodeDateTime(2024, 5, 1, 11), 0, saved);
  // The new content is in place before the shown hour is saved, so the reload that follows finds
  // it.
  backend.Answer("GET", "/playlists/2024/05/01/10/0", PlaylistWithTitle("changed"));
  radio->SavePlaylist(EncodeDateTime(2024, 5, 1, 10), 0, saved);
  ASSERT_TRUE(WaitFor([&] { return Shown() == "changed"; }));
  EXPECT_EQ(backend.TakeRequests().filter("GET").size(), 1);
}
