/*
 * Runs the browser, search and playlist panes against a real SQLite file instead of a fake back
 * end. The set-up creates the schema, connects, and stores one song in a folder and in the
 * playlist of one hour. The test then reaches that song three ways: through the tree, by a search,
 * and through the hour the clock points to.
 */
#include "TDatabasePaneTest.h"

#include "modules/CoreGUI/Database/TDatabaseBrowserForm.h"
#include "modules/CoreGUI/Database/TDatabasePlaylistBrowserForm.h"
#include "modules/CoreGUI/Database/TDatabaseSearchBrowserForm.h"
#include "modules/CoreGUI/Database/TDatabaseTreeView.h"

#include "DB/SQL/DBSchemaSetup.h"
#include "DB/SQL/TDBConnectionLite.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <memory>

// The three panes on a library in SQLite, as a user's own library answers them.
class DatabasePanesLibraryGui : public TDatabasePaneTest {
protected:
  void SetUp() override {
    TDatabasePaneTest::SetUp();
    const QString file = TempPath("library.trdb");
    // The schema is written through a connection of its own. The ID it returns has to be given to
    // the library's connection before that is opened.
    const QString id = CreateDBSchema(*TDBConnectionLite::CreateConnection(file, {}, {}), QStringLiteral("sqlite"));
    fLibrary = MakeRef<TDBConnectionLite>(fInstance);
    fLibrary->SetFilename(file);
    fLibrary->SetDatabaseID(id);
    fLibrary->SetCustomCaption("Library");
    fInstance->GetDatabases()->Add(fLibrary);
    // The connection has to stand when this returns, as the state is checked next and items are
    // saved right after.
    fLibrary->SetActiveSync();
    ASSERT_EQ(fLibrary->GetState(), dsConnected) << fLibrary->GetErrorMessage().toStdString();
    const QString folder = fLibrary->CreateFolder("Oldies", QString());
    const Ref<IPlaylistItem> song = CreateDummyPlaylistItem(fInstance);
    song->SetArtist("ABBA");
    song->SetTitle("Waterloo");
    song->SetDuration(163);
    const Ref<IPlaylistItem> stored = fLibrary->SavePlaylistItemEx(song, TDBSaveOptions{soAddItem, soForceFolder}, folder);
    const Ref<IPlaylist> hour = CreatePlaylist(fInstance);
    // The playlist takes the item that the save returned, not the one that was passed in.
    hour->Add(stored);
    // 10:20 lies in the hour saved below for 10:00, so the playlist pane opens on that hour by
    // itself.
    fClock.SetNow(EncodeDateTime(2024, 5, 1, 10, 20));
    fLibrary->SavePlaylist(EncodeDateTime(2024, 5, 1, 10), 0, hour);
  }
  void TearDown() override {
    // The library is disconnected and released before the base class takes down the instance it
    // was made with.
    fLibrary->SetActive(false);
    fLibrary = {};
    TDatabasePaneTest::TearDown();
  }
  static QStringList Titles(const Ref<IPlaylist>& iList) {
    QStringList titles;
    for (int i = 0; i < iList->GetCount(); ++i) titles.append(iList->GetItem(i)->GetTitle());
    return titles;
  }

  Ref<TDBConnectionLite> fLibrary;
};

TEST_F(DatabasePanesLibraryGui, EachPaneFindsTheLibrarysSong) {
  {
    std::unique_ptr<TDatabaseBrowserForm> pane(static_cast<TDatabaseBrowserForm*>(CreatePane("DatabaseBrowser")));
    TDatabaseTreeView& tree = *pane->TreeView();
    // The child of that caption once the node is expanded; 0 (and what there is) when there is none.
    const auto child = [&](std::uint32_t iNode, const QString& iCaption) {
      tree.expand(tree.IndexOfNode(iNode));
      QStringList captions;
      for (std::uint32_t node : tree.ChildNodes(iNode)) {
        if (tree.GetCaptionOfNode(node) == iCaption) return node;
        captions.append(tree.GetCaptionOfNode(node));
      }
      ADD_FAILURE() << "no " << iCaption.toStdString() << " among " << captions.join(", ").toStdString();
      return std::uint32_t(0);
    };
    // Read from the inside out: root, Library, Folders, Oldies. A missing caption yields 0, which
    // is the root again, so the next step searches there and reports a failure of its own; the
    // check below then ends the test.
    const std::uint32_t oldies = child(child(child(0, "Library"), "Folders"), "Oldies");
    ASSERT_NE(oldies, 0u);
    const std::uint32_t song = child(oldies, "ABBA - Waterloo");
    ASSERT_NE(song, 0u);
    tree.selectionModel()->select(tree.IndexOfNode(song), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(Titles(pane->GetSelection()), QStringList({"Waterloo"}));
  }
  {
    std::unique_ptr<TDatabaseSearchBrowserForm> pane(
        static_cast<TDatabaseSearchBrowserForm*>(CreatePane("DatabaseSearchBrowser")));
    pane->cbRequest->setEditText("Water");
    pane->StartSearch();
    // The hits arrive through messages, so the results are read only once these have been handled.
    EXPECT_TRUE(WaitUntilMessagesIdle());
    EXPECT_FALSE(pane->IsSearching());
    EXPECT_EQ(Titles(pane->Playlist()), QStringList({"Waterloo"}));
  }
  {
    std::unique_ptr<TDatabasePlaylistBrowserForm> pane(
        static_cast<TDatabasePlaylistBrowserForm*>(CreatePane("DatabasePlaylistBrowser")));
    // The slot is the start of the hour: 10:20 gives 10:00.
    EXPECT_EQ(pane->PlaylistSlot(), EncodeDateTime(2024, 5, 1, 10));
    EXPECT_EQ(Titles(pane->Playlist()), QStringList({"Waterloo"}));
  }
}
