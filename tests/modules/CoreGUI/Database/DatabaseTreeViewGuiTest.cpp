/*
 * Drives the database pane's tree inside a real form over a fake back end, and checks what rows it
 * shows, which requests it sends and what its selection, menu and insert event yield. The fixture
 * adds one connected and one disconnected database, and the canned answers are in place before the
 * form exists. Tests find rows by caption, expand them and compare the requests recorded since the
 * last TakeRequests, which empties the record. A database's change of state may reach the tree
 * only once events are served, so such checks sit inside WaitFor.
 */
#include "TDatabasePaneTest.h"

#include "ModalAnswer.h"

#include "modules/CoreGUI/Database/TDatabaseBrowserForm.h"
#include "modules/CoreGUI/Database/TDatabaseTreeView.h"

#include "Classes/Base/Exception.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Row captions come out as artist and title, "ABBA - Waterloo". Durations are seconds: the 3600 of
// the second item is expected as "1:00:00" in the tree, and its DatabaseID "6" as the node's Data.
const char* const kUnsortedItems =
    R"([{"Class":"Dummy","DatabaseID":"5","Artist":"ABBA","Title":"Waterloo","Duration":163.5},)"
    R"({"Class":"Dummy","DatabaseID":"6","Artist":"Queen","Title":"Bicycle","Duration":3600}])";

}  // namespace

// The database pane's tree over two databases of the fake back end; the first is connected.
class DatabaseTreeViewGui : public TDatabasePaneTest {
protected:
  void SetUp() override {
    TDatabasePaneTest::SetUp();
    fRadio = AddDatabase("Radio");
    fRadio->Backend->Answer("GET", "/folders", "[]");
    fRadio->Backend->Answer("GET", "/items", kUnsortedItems);
    fArchive = AddDatabase("Archive", false);
    // The cast relies on the class ID alone, since CreatePane returns the base type. A null result
    // stays null through the cast, and the assertion below then ends the set-up before the form is
    // used.
    fPane.reset(static_cast<TDatabaseBrowserForm*>(CreatePane("DatabaseBrowser")));
    ASSERT_TRUE(fPane);
    fTree = fPane->TreeView();
  }
  void TearDown() override {
    // The form was created on the instance, so it has to go before the base class takes the
    // instance down.
    fPane.reset();
    TDatabasePaneTest::TearDown();
  }

  // The captions of a node's rows.
  QStringList Captions(std::uint32_t iNode) {
    QStringList captions;
    for (std::uint32_t child : fTree->ChildNodes(iNode)) captions.append(fTree->GetCaptionOfNode(child));
    return captions;
  }
  // The child of that caption; 0 when there is none.
  std::uint32_t Child(std::uint32_t iNode, const QString& iCaption) {
    // Captions are compared exactly and the first match wins. As 0 is also the root node, a
    // missing child passed on to another helper means the root: Expand(Child(0, "Nowhere")) acts
    // on node 0.
    for (std::uint32_t child : fTree->ChildNodes(iNode))
      if (fTree->GetCaptionOfNode(child) == iCaption) return child;
    return 0;
  }
  // Hands the node back so that calls can be nested, as ExpandUnsorted does.
  std::uint32_t Expand(std::uint32_t iNode) {
    fTree->expand(fTree->IndexOfNode(iNode));
    return iNode;
  }
  bool Hidden(std::uint32_t iNode) {
    // The view keeps the hidden state by row and parent, so the index is looked up afresh each
    // time instead of being kept across changes of the tree.
    const QModelIndex index = fTree->IndexOfNode(iNode);
    return fTree->isRowHidden(index.row(), index.parent());
  }
  // The database row's "Unsorted" folder, expanded.
  std::uint32_t ExpandUnsorted() {
    // Each parent is expanded before its child is looked up, because children are normally loaded
    // by the expansion. "Unsorted" is there although the back end answers the request for folders
    // with an empty list.
    const std::uint32_t folders = Child(Expand(Child(0, "Radio")), "Folders");
    return Expand(Child(Expand(folders), "Unsorted"));
  }
  // Goes through the selection model, adding one whole row after another, so that several nodes
  // can be selected at once. The current row stays where it was; tests that depend on the focus
  // set it themselves.
  void Select(std::initializer_list<std::uint32_t> iNodes) {
    fTree->clearSelection();
    for (std::uint32_t node : iNodes)
      fTree->selectionModel()->select(fTree->IndexOfNode(node), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  QStringList SelectedTitles() {
    QStringList titles;
    const Ref<IPlaylist> selection = fTree->GetSelection();
    for (int i = 0; i < selection->GetCount(); ++i) titles.append(selection->GetItem(i)->GetTitle());
    return titles;
  }

  Ref<TTestDBConnection> fRadio;
  Ref<TTestDBConnection> fArchive;
  std::unique_ptr<TDatabaseBrowserForm> fPane;
  // Taken from fPane in SetUp and not owned here.
  TDatabaseTreeView* fTree = nullptr;
};

TEST_F(DatabaseTreeViewGui, DatabaseRowsFollowTheirDatabasesState) {
  EXPECT_EQ(Captions(0), QStringList({"Radio", "Archive"}));
  const std::uint32_t radio = Child(0, "Radio");
  const std::uint32_t archive = Child(0, "Archive");
  EXPECT_TRUE(fTree->NodeHasChildren(radio));
  EXPECT_FALSE(fTree->NodeHasChildren(archive));
  // A connected database offers its categories without asking the back end.
  EXPECT_EQ(Captions(Expand(radio)), QStringList({"Folders", "Artists", "Types", "Attributes"}));
  EXPECT_TRUE(fRadio->Backend->TakeRequests().isEmpty());
  EXPECT_EQ(fTree->GetDataOfNode(Child(radio, "Artists")).NodeType, 6);

  // Disabling hides the row without removing it; enabling shows it again.
  fArchive->SetEnabled(false);
  ASSERT_TRUE(WaitFor([&] { return Hidden(archive); }));
  // Captions reads the tree's nodes, not what is visible, so the hidden row still counts.
  EXPECT_EQ(Captions(0), QStringList({"Radio", "Archive"}));
  fArchive->SetEnabled(true);
  ASSERT_TRUE(WaitFor([&] { return !Hidden(archive); }));

  // A disconnect drops the children and the expand button at once.
  fRadio->SetActive(false);
  // Only the expand button is waited for; the two checks after it run without serving further
  // events, which proves that the children and the expanded state go in the same step.
  ASSERT_TRUE(WaitFor([&] { return !fTree->NodeHasChildren(radio); }));
  EXPECT_TRUE(Captions(radio).isEmpty());
  EXPECT_FALSE(fTree->isExpanded(fTree->IndexOfNode(radio)));
  // The database is connected when this returns, but the tree still has to hear of it, hence the
  // wait.
  fArchive->SetActiveSync();
  ASSERT_TRUE(WaitFor([&] { return fTree->NodeHasChildren(archive); }));
}

TEST_F(DatabaseTreeViewGui, EveryExpansionAsksTheDatabaseAgain) {
  const std::uint32_t unsorted = ExpandUnsorted();
  EXPECT_EQ(Captions(unsorted), QStringList({"ABBA - Waterloo", "Queen - Bicycle"}));
  const TDatabaseNodeData item = fTree->GetDataOfNode(Child(unsorted, "Queen - Bicycle"));
  EXPECT_EQ(item.NodeType, kNodeItem);
  EXPECT_EQ(item.Data, "6");
  EXPECT_EQ(fTree->model()->index(1, 1, fTree->IndexOfNode(unsorted)).data().toString(), "1:00:00");
  // Discards the requests of the first expansion, so that the count below starts from nothing.
  fRadio->Backend->TakeRequests();

  fTree->collapse(fTree->IndexOfNode(unsorted));
  EXPECT_TRUE(Captions(unsorted).isEmpty());
  EXPECT_TRUE(fTree->NodeHasChildren(unsorted));
  // The second of these calls finds the row already expanded and must ask nothing. Three
  // expansions with one collapse between them therefore make two requests, not three.
  Expand(unsorted);
  Expand(unsorted);
  fTree->collapse(fTree->IndexOfNode(unsorted));
  Expand(unsorted);
  EXPECT_EQ(fRadio->Backend->TakeRequests(), QStringList({"GET /items 1 [folder=unsorted&icons=true]",
                                                          "GET /items 1 [folder=unsorted&icons=true]"}));
  EXPECT_EQ(Captions(unsorted).size(), 2);

  // A database that fails to fill a node says why; the node stays closed and empty.
  fTree->collapse(fTree->IndexOfNode(unsorted));
  fRadio->Backend->Fail("GET", "/items", 500, "Server on fire");
  QString message;
  // Has to be arranged before the expansion: the error dialog opens while Expand runs, and the
  // message is filled by the time it returns.
  AnswerNextModal([&](QWidget* iDialog) {
    message = DialogText(iDialog);
    ClickButton(iDialog, "OK");
  });
  Expand(unsorted);
  EXPECT_TRUE(message.contains("Server on fire")) << message.toStdString();
  EXPECT_FALSE(fTree->isExpanded(fTree->IndexOfNode(unsorted)));
  EXPECT_TRUE(Captions(unsorted).isEmpty());
}

TEST_F(DatabaseTreeViewGui, TheSelectionHoldsTheLoadedItemsBelowTheSelectedRows) {
  const std::uint32_t unsorted = ExpandUnsorted();
  const std::uint32_t folders = fTree->ChildNodes(Child(0, "Radio")).front();
  const std::uint32_t waterloo = Child(unsorted, "ABBA - Waterloo");
  const std::uint32_t artists = Child(Child(0, "Radio"), "Artists");
  // Titles is what the selection should hold, whereas ItemRowSelected tells whether an item's own
  // row is among the selected ones. The two differ for a folder, which brings its items along
  // without being one.
  struct TCase {
    const char* Name;
    std::initializer_list<std::uint32_t> Selected;
    QStringList Titles;
    bool ItemRowSelected;
  };
  // The third case reaches "Waterloo" twice, through the Folders row and through its own, and
  // still expects it once. The Artists row was never expanded, so there is nothing loaded below it
  // to collect.
  const TCase cases[] = {
      {"an item", {waterloo}, {"Waterloo"}, true},
      {"an expanded folder", {unsorted}, {"Waterloo", "Bicycle"}, false},
      {"its parent and an item in it, each item once", {folders, waterloo}, {"Waterloo", "Bicycle"}, true},
      {"a collapsed folder", {artists}, {}, false},
      {"the database row of another database", {Child(0, "Archive")}, {}, false},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    Select(test.Selected);
    EXPECT_EQ(SelectedTitles(), test.Titles);
    EXPECT_EQ(fTree->HasDragData(IPlaylist::IID), !test.Titles.isEmpty());
    // Opening the menu is what brings its actions up to date, so it has to come after the
    // selection and before the checks.
    fTree->PopupMenuPopup();
    // The menu's item entries go by the selected rows themselves.
    EXPECT_EQ(fTree->CopyAction()->isEnabled(), test.ItemRowSelected);
    EXPECT_EQ(fTree->PFLAction()->isEnabled(), test.ItemRowSelected);
  }
  // Items are copies: changing one leaves the next selection as it was.
  Select({waterloo});
  fTree->GetSelection()->GetItem(0)->SetTitle("changed");
  EXPECT_EQ(SelectedTitles(), QStringList({"Waterloo"}));
  // Only playlists are dragged.
  EXPECT_FALSE(fTree->HasDragData(IPlaylistItem::IID));
  EXPECT_EQ(FailureOf([&] { fTree->GetDragData(IPlaylistItem::IID); }), "Invalid data type");
  // The row selected above is still selected, hence one item.
  EXPECT_EQ(fTree->GetDragData(IPlaylist::IID)->GetCount(), 1);
  EXPECT_EQ(fTree->GetDragDataLevel(nullptr), -1);
}

TEST_F(DatabaseTreeViewGui, TheMenuOffersWhatTheFocusedDatabaseAllows) {
  // The menu goes by the current row, so the focus is moved before each popup.
  fTree->setCurrentIndex(fTree->IndexOfNode(Child(0, "Radio")));
  fTree->PopupMenuPopup();
  EXPECT_FALSE(fTree->ConnectAction()->isVisible());
  EXPECT_TRUE(fTree->DisconnectAction()->isVisible());
  fTree->DisconnectAction()->trigger();
  EXPECT_EQ(fRadio->GetState(), dsDisconnected);

  fTree->setCurrentIndex(fTree->IndexOfNode(Child(0, "Archive")));
  fTree->PopupMenuPopup();
  EXPECT_TRUE(fTree->ConnectAction()->isVisible());
  EXPECT_FALSE(fTree->DisconnectAction()->isVisible());
  EXPECT_FALSE(fTree->PropertiesAction()->isEnabled());
  fTree->ConnectAction()->trigger();
  // The connect may still be under way, so the check only asks that the state has left
  // dsDisconnected.
  EXPECT_NE(fArchive->GetState(), dsDisconnected);
  fArchive->SetActive(false);
}

// Databases that join the list later are followed as those that were there from the start; those
// that leave it are let go.
TEST_F(DatabaseTreeViewGui, DatabasesAddedLaterFollowTheirState) {
  const Ref<TTestDBConnection> later = AddDatabase("Later", false);
  ASSERT_TRUE(WaitFor([&] { return Child(0, "Later") != 0; }));
  EXPECT_FALSE(fTree->NodeHasChildren(Child(0, "Later")));
  later->SetActiveSync();
  ASSERT_TRUE(WaitFor([&] { return fTree->NodeHasChildren(Child(0, "Later")); }));
  later->SetActive(false);
  ASSERT_TRUE(WaitFor([&] { return !fTree->NodeHasChildren(Child(0, "Later")); }));

  fInstance->GetDatabases()->Remove(fArchive);
  ASSERT_TRUE(WaitFor([&] { return Captions(0) == QStringList({"Radio", "Later"}); }));
  // The removed database connects first and must not come back as a row. The change of "Later"
  // that follows acts as a marker: once the tree shows it, events have been served since Archive's
  // change.
  fArchive->SetActiveSync();
  later->SetActiveSync();
  ASSERT_TRUE(WaitFor([&] { return fTree->NodeHasChildren(Child(0, "Later")); }));
  EXPECT_EQ(Captions(0), QStringList({"Radio", "Later"}));
}

TEST_F(DatabaseTreeViewGui, ReloadAsksForTheFocusedRowsLevelAgain) {
  const std::uint32_t unsorted = ExpandUnsorted();
  fRadio->Backend->TakeRequests();
  // The focus is on an item, so its level is the content of "Unsorted": one request for the
  // folder's items, and the folder stays expanded.
  fTree->setCurrentIndex(fTree->IndexOfNode(Child(unsorted, "ABBA - Waterloo")));
  fPane->Reload();
  EXPECT_EQ(fRadio->Backend->TakeRequests(), QStringList({"GET /items 1 [folder=unsorted&icons=true]"}));
  EXPECT_TRUE(fTree->isExpanded(fTree->IndexOfNode(unsorted)));
  // The database rows are the root's: nothing to reload there.
  fTree->setCurrentIndex(fTree->IndexOfNode(Child(0, "Radio")));
  fPane->Reload();
  EXPECT_TRUE(fRadio->Backend->TakeRequests().isEmpty());
}

TEST_F(DatabaseTreeViewGui, EnterAndADoubleClickOnAnItemInsertTheSelection) {
  QStringList inserted;
  fPane->SetOnInsert([&](QObject*, const Ref<IPlaylist>& iItems, TInsertPosition iPosition) {
    inserted.append(QString("%1 items at %2").arg(iItems->GetCount()).arg(int(iPosition)));
  });
  const std::uint32_t unsorted = ExpandUnsorted();
  // This index is kept through the test, which works because nothing below reloads or collapses
  // the folder.
  const QModelIndex waterloo = fTree->IndexOfNode(Child(unsorted, "ABBA - Waterloo"));
  fTree->setCurrentIndex(fTree->IndexOfNode(unsorted));
  // Emitting the signal directly spares the test from working out mouse positions. On a folder it
  // must insert nothing.
  emit fTree->doubleClicked(fTree->currentIndex());
  EXPECT_TRUE(inserted.isEmpty());
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // Enter, unlike the double click, also inserts from a folder: making the folder current selected
  // it, so both its items go, giving "2 items at 0". The event is handled before sendEvent
  // returns.
  QApplication::sendEvent(fTree, &enter);
  fTree->setCurrentIndex(waterloo);
  emit fTree->doubleClicked(waterloo);
  EXPECT_EQ(inserted, QStringList({"2 items at 0", "1 items at 0"}));
}

// Users of the view choose node types that never expand and types whose children load at once.
TEST_F(DatabaseTreeViewGui, NodeTypesMayNeverExpandOrLoadAtOnce) {
  TDatabaseNodeTypes dontExpand;
  dontExpand.set(5);
  TDatabaseNodeTypes preload;
  preload.set(12);
  // Both settings are made before the database row is expanded, so its children are created under
  // them.
  fTree->SetDontExpandTypes(dontExpand);
  fTree->SetAlwaysPreloadTypes(preload);
  const std::uint32_t radio = Expand(Child(0, "Radio"));
  const std::uint32_t folders = Child(radio, "Folders");
  EXPECT_FALSE(fTree->NodeHasChildren(folders));
  Expand(folders);
  EXPECT_FALSE(fTree->isExpanded(fTree->IndexOfNode(folders)));
  EXPECT_TRUE(fRadio->Backend->TakeRequests().isEmpty());
  // The types are there before anyone expands them.
  const std::uint32_t types = Child(radio, "Types");
  EXPECT_FALSE(fTree->isExpanded(fTree->IndexOfNode(types)));
  EXPECT_FALSE(fTree->ChildNodes(types).empty());
  // A type in neither set keeps its expand button as usual.
  EXPECT_TRUE(fTree->NodeHasChildren(Child(radio, "Artists")));
}
