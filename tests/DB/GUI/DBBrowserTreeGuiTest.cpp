/*
 * Drives the browser tree against a real library and an item list that follows the focused node.
 * Nodes are fetched in the background when expanded, so the helpers expand a node, wait until the
 * tree is idle and then read captions. Focusing a node makes the tree reload the item list, whose
 * titles the tests compare. Changes made by drops, renames and deletions are checked both in the
 * views and by asking the library itself.
 */
#include "TDBLibraryGuiTest.h"

#include "DB/GUI/TreeViews/DBRequestThread.h"
#include "DB/GUI/TreeViews/TDBBrowserTreeView.h"
#include "DB/GUI/TreeViews/TDBItemTreeView.h"

#include "Classes/Base/Exception.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"

#include <QLineEdit>
#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <memory>

// The browser tree over the item list, on the library.
class DBBrowserTreeGui : public TDBLibraryGuiTest {
protected:
  // The item list comes first because the tree is handed a plain pointer to it. Sorting by title
  // fixes the order the tests expect, in which "Item 2" precedes "Item 10".
  void SetUp() override {
    TDBLibraryGuiTest::SetUp();
    fItems = std::make_unique<TDBItemTreeView>(nullptr, fInstance, fLibrary);
    fItems->SortBy(TDBItemTreeView::icTitle, Qt::AscendingOrder);
    fTree = std::make_unique<TDBBrowserTreeView>(nullptr, fInstance, fLibrary, fItems.get());
    fTree->resize(300, 500);
    fTree->show();
  }
  void TearDown() override {
    // Requests still running may report back to the views, so they finish first. The tree then
    // goes before the list it points to.
    WaitForDBRequests();
    fTree.reset();
    fItems.reset();
    TDBLibraryGuiTest::TearDown();
  }
  // The child of that caption once its parent is expanded and fetched.
  TDBBrowserNode* Child(TDBBrowserNode* iParent, const QString& iCaption) {
    // A null parent passes through silently, so in nested calls such as Child(Child(root,
    // "Artists"), "AC/DC") a missing outer node is reported once, by the call that looked for it.
    if (!iParent) return nullptr;
    fTree->expand(iParent->index());
    // Waits for both conditions: the node must have its children and the tree must have no other
    // request under way.
    EXPECT_TRUE(WaitFor([&] { return iParent->Fetched && !fTree->IsBusy(); }))
        << iCaption.toStdString() << LogLines().join("\n").toStdString();
    for (int row = 0; row < iParent->rowCount(); ++row)
      if (iParent->child(row)->text() == iCaption) return static_cast<TDBBrowserNode*>(iParent->child(row));
    ADD_FAILURE() << "no " << iCaption.toStdString() << " among " << Captions(iParent).join(", ").toStdString();
    return nullptr;
  }
  // The node's children, fetched by expanding it.
  QStringList Expanded(TDBBrowserNode* iParent) {
    // Unlike Child, this needs a node that was found; null is not accepted here.
    fTree->expand(iParent->index());
    EXPECT_TRUE(WaitFor([&] { return iParent->Fetched && !fTree->IsBusy(); }));
    return Captions(iParent);
  }
  // Reads what the node holds at the moment without fetching, and gives an empty list for null.
  static QStringList Captions(TDBBrowserNode* iParent) {
    QStringList captions;
    for (int row = 0; iParent && row < iParent->rowCount(); ++row) captions.append(iParent->child(row)->text());
    return captions;
  }
  TDBBrowserNode* Folders() { return Child(fTree->DBRoot(), "Folders"); }
  // Focuses the node and waits for the item list it fills.
  QStringList Focus(TDBBrowserNode* iNode) {
    // Changing the current index starts the reload; Titles waits for it, so the result belongs to
    // this node.
    fTree->setCurrentIndex(iNode->index());
    return Titles();
  }
  QStringList Titles() {
    EXPECT_TRUE(WaitFor([&] { return !fItems->IsLoading() && !fTree->IsBusy(); }));
    return Column(*fItems, TDBItemTreeView::icTitle);
  }
  // Asks the library directly, past the views, so it shows what was really stored. The folder is
  // an ID or the word "unsorted". The titles are sorted as plain strings, independent of the order
  // of the answer.
  QStringList LibraryFolderTitles(const QString& iFolder) {
    const Ref<IStrings> parameters = MakeRef<TStringsAdapter>();
    parameters->Add("folder=" + iFolder);
    const Ref<IPersistentArray> items = fLibrary->ProcessRequest("GET", "/items", parameters, {}, {})->AsArray();
    QStringList titles;
    for (int i = 0; i < items->GetCount(); ++i) titles.append(items->GetItem(i)->AsObject()->FindString("Title", {}));
    titles.sort();
    return titles;
  }

  // Declared before the tree so that it is destroyed after it, should the members be cleaned up
  // without TearDown.
  std::unique_ptr<TDBItemTreeView> fItems;
  std::unique_ptr<TDBBrowserTreeView> fTree;
};

TEST_F(DBBrowserTreeGui, EachNodeFiltersTheItemList) {
  TDBBrowserNode* folders = Folders();
  EXPECT_EQ(Captions(fTree->DBRoot()),
            QStringList({"Folders", "Artists", "Types", "Attributes", "Storages", "Everything"}));
  EXPECT_EQ(Expanded(folders), QStringList({"Music", "News", "Unsorted"}));
  struct TCase {
    // A function and not a pointer, so that the node is looked up, and its parents expanded, when
    // its case runs.
    std::function<TDBBrowserNode*()> Node;
    QStringList Titles;
  };
  // Order matters: the root follows "Everything", so its empty result shows that four titles were
  // cleared from the list. "Music" lacks "Thunder", which lies in a subfolder and appears just
  // with recursive folders.
  const TCase cases[] = {
      {[&] { return Child(fTree->DBRoot(), "Everything"); }, {"Headlines", "Item 2", "Item 10", "Thunder"}},
      {[&] { return fTree->DBRoot(); }, {}},
      {[&] { return Child(folders, "Music"); }, {"Item 2", "Item 10"}},
      {[&] { return folders; }, {}},
      {[&] { return Child(folders, "Unsorted"); }, {}},
      {[&] { return Child(Child(fTree->DBRoot(), "Artists"), "AC/DC"); }, {"Thunder"}},
      {[&] { return Child(Child(fTree->DBRoot(), "Artists"), "(not set)"); }, {"Headlines"}},
      {[&] { return Child(fTree->DBRoot(), "Artists"); }, {}},
      {[&] { return Child(Child(fTree->DBRoot(), "Attributes"), "Released"); },
       {"Headlines", "Item 2", "Item 10", "Thunder"}},
      {[&] { return Child(fTree->DBRoot(), "Storages"); }, {}},
      {[&] { return Child(fTree->DBRoot(), "Types"); }, {}},
  };
  for (const TCase& c : cases) {
    TDBBrowserNode* node = c.Node();
    // The node is dereferenced from here on, so a failed lookup has to end the test.
    ASSERT_NE(node, nullptr);
    SCOPED_TRACE(node->text().toStdString());
    EXPECT_EQ(Focus(node), c.Titles);
    EXPECT_EQ(fTree->FocusedNodeType(), node->Data.NodeType);
  }
  EXPECT_EQ(Expanded(Child(fTree->DBRoot(), "Storages")), QStringList({"Main", "Archive"}));
}

TEST_F(DBBrowserTreeGui, RecursiveFoldersFollowTheFocusedFolderAtOnce) {
  TDBBrowserNode* music = Child(Folders(), "Music");
  EXPECT_EQ(Focus(music), QStringList({"Item 2", "Item 10"}));
  // No new focus is set: the switch itself has to reload the list for "Music", which adds
  // "Thunder" from the subfolder.
  fTree->SetRecursiveFolders(true);
  EXPECT_EQ(Titles(), QStringList({"Item 2", "Item 10", "Thunder"}));
  EXPECT_EQ(fItems->URL(), "/items");
  // Another node focused: nothing is asked again.
  Focus(Child(fTree->DBRoot(), "Everything"));
  fTree->SetRecursiveFolders(false);
  // Checked right after the switch without waiting, since a wait would let a wrongly started load
  // finish unnoticed.
  EXPECT_FALSE(fItems->IsLoading());
}

TEST_F(DBBrowserTreeGui, DatesGroupNewestFirstAndOtherValuesAfterThem) {
  TDBBrowserNode* released = Child(Child(fTree->DBRoot(), "Attributes"), "Released");
  // Years come in descending order; "unknown" is no date and follows them.
  EXPECT_EQ(Expanded(released), QStringList({"2024", "2023", "unknown"}));
  TDBBrowserNode* year = Child(released, "2023");
  // Dates nest by year, month and day: 2023, then 2023-06, then 2023-06-01. Focusing the year
  // lists the items of both its months.
  EXPECT_EQ(Expanded(year), QStringList({"2023-06", "2023-05"}));
  EXPECT_EQ(Expanded(Child(year, "2023-06")), QStringList({"2023-06-01"}));
  EXPECT_EQ(Focus(year), QStringList({"Item 2", "Item 10"}));
  // The focused node is a year two levels below "Attributes", yet the attribute reported is still
  // the one it belongs to.
  EXPECT_EQ(fTree->FocusedAttribute(), "Released");
  EXPECT_EQ(Focus(Child(released, "unknown")), QStringList({"Headlines"}));
  EXPECT_EQ(fTree->FocusedAttributeValue(), "unknown");
}

TEST_F(DBBrowserTreeGui, FolderDropsRefusedAndSortedInsertion) {
  TDBBrowserNode* folders = Folders();
  TDBBrowserNode* music = Child(folders, "Music");
  TDBBrowserNode* rock = Child(music, "Rock");
  TDBBrowserNode* news = Child(folders, "News");
  struct TCase {
    TDBBrowserNode* Dragged;
    TDBBrowserNode* Target;
    bool Allowed;
  };
  // "Rock" already lies in "Music", and "Music" can go neither into itself nor into its own child,
  // which would close a loop. The "Folders" node stands for the top level and takes a folder,
  // while the root of the tree does not.
  const TCase cases[] = {
      {rock, music, false}, {music, music, false}, {music, rock, false}, {rock, folders, true},
      {rock, news, true},   {news, rock, true},    {rock, fTree->DBRoot(), false},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(fTree->CanDropFolder(c.Dragged, c.Target), c.Allowed)
        << c.Dragged->text().toStdString() << " onto " << c.Target->text().toStdString();
  fTree->DropFolder(rock, folders);
  EXPECT_TRUE(WaitFor([&] { return !fTree->IsBusy(); }));
  // "Rock" is inserted between "News" and "Unsorted", not appended.
  EXPECT_EQ(Captions(folders), QStringList({"Music", "News", "Rock", "Unsorted"}));
  // The same ID as before shows that the folder was moved and not created anew.
  EXPECT_EQ(FolderID("Rock"), fRock);
}

TEST_F(DBBrowserTreeGui, ItemDropsByTargetModifierAndUserLevel) {
  TDBBrowserNode* folders = Folders();
  TDBBrowserNode* music = Child(folders, "Music");
  TDBBrowserNode* news = Child(folders, "News");
  TDBBrowserNode* unsorted = Child(folders, "Unsorted");
  ASSERT_EQ(Focus(music), QStringList({"Item 2", "Item 10"}));
  // Kept by ID, because row 0 holds another item once this one has left the folder.
  const QString item2 = fItems->GetDatabaseID(0);
  // Ctrl: filed in addition, the list stays.
  fTree->DropItems(news, {item2}, true);
  EXPECT_EQ(Titles(), QStringList({"Item 2", "Item 10"}));
  EXPECT_EQ(LibraryFolderTitles(fNews), QStringList({"Headlines", "Item 2"}));
  // Without: moved out of the shown folder.
  fTree->DropItems(news, {item2}, false);
  EXPECT_EQ(Titles(), QStringList({"Item 10"}));
  EXPECT_EQ(LibraryFolderTitles(fMusic), QStringList({"Item 10"}));
  // Row 0 is now "Item 10". Moving it to "Unsorted" takes it out of its last folder and leaves the
  // shown list empty.
  fTree->DropItems(unsorted, {fItems->GetDatabaseID(0)}, false);
  EXPECT_EQ(Titles(), QStringList());
  EXPECT_EQ(LibraryFolderTitles("unsorted"), QStringList({"Item 10"}));

  struct TCase {
    TDBUserLevel Level;
    bool OntoFolder;
    bool OntoType;
    bool Rename;
  };
  const TCase cases[] = {
      {ulAdmin, true, true, true},
      {ulFolderManager, true, false, true},
      {ulDJ, false, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(TEnum<TDBUserLevel>::ToKey(c.Level).toStdString());
    // A login limited to the level, with a tree of its own.
    const Ref<TDBConnectionLite> login = MakeRef<TDBConnectionLite>(fInstance);
    login->SetFilename(fLibraryFile);
    login->SetDatabaseID(fLibrary->GetDatabaseID());
    login->SetLimitUserLevel(c.Level);
    login->SetActiveSync();
    std::unique_ptr<TDBBrowserTreeView> tree =
        std::make_unique<TDBBrowserTreeView>(nullptr, fInstance, login, fItems.get());
    // Child and Folders work on fTree, so the limited tree takes its place for the checks. The
    // swap further down puts the original back.
    std::swap(tree, fTree);
    TDBBrowserNode* newsNow = Child(Folders(), "News");
    EXPECT_EQ(newsNow->isEditable(), c.Rename);
    EXPECT_EQ(fTree->CanDropItems(newsNow), c.OntoFolder);
    EXPECT_EQ(fTree->CanDropItems(Child(Folders(), "Unsorted")), c.OntoFolder);
    EXPECT_EQ(fTree->CanDropItems(Child(Child(fTree->DBRoot(), "Types"), "Music")), c.OntoType);
    // The refusal must also hold in DropItems itself, for a caller that did not ask CanDropItems
    // first.
    if (!c.OntoType) {
      EXPECT_THROW(fTree->DropItems(Child(Child(fTree->DBRoot(), "Types"), "Music"), {item2}, false), Exception);
    }
    std::swap(tree, fTree);
    // The limited tree's requests end before it is destroyed, and it is destroyed before the login
    // it uses is closed.
    WaitForDBRequests();
    tree.reset();
    login->SetActive(false);
  }
  // The focused node takes no drop.
  TDBBrowserNode* newsAgain = Child(Folders(), "News");
  Focus(newsAgain);
  EXPECT_FALSE(fTree->CanDropItems(newsAgain));
}

TEST_F(DBBrowserTreeGui, CollapseForgetsAndExpandFetchesAgain) {
  TDBBrowserNode* music = Child(Folders(), "Music");
  EXPECT_EQ(Expanded(music), QStringList({"Rock"}));
  // Created past the tree, which can learn of it just by fetching again.
  fLibrary->CreateFolder("Jazz", fMusic);
  fTree->collapse(music->index());
  // Collapsing removes the child nodes at once, so pointers to them must not be used afterwards;
  // "Music" itself stays valid.
  EXPECT_EQ(music->rowCount(), 0);
  fTree->expand(music->index());
  EXPECT_TRUE(WaitFor([&] { return music->Fetched && !fTree->IsBusy(); }));
  EXPECT_EQ(Captions(music), QStringList({"Jazz", "Rock"}));
}

TEST_F(DBBrowserTreeGui, NewFolderRenameAndDelete) {
  TDBBrowserNode* news = Child(Folders(), "News");
  Focus(news);
  fTree->NewFolder();
  // The new folder is ready when the focus has left "News", so an idle tree alone is not enough.
  ASSERT_TRUE(WaitFor([&] { return !fTree->IsBusy() && fTree->FocusedNode() != news; }));
  TDBBrowserNode* created = fTree->FocusedNode();
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->text(), "New Folder");
  EXPECT_EQ(created->parent(), news);
  // Its name is open for editing.
  const QLineEdit* editor = fTree->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "New Folder");
  const QString id = created->Data.id;
  // A blank name keeps the old one; a real one reaches the library.
  struct TCase {
    const char* Typed;
    const char* Kept;
  };
  // The cases build on each other, as they rename the same folder. " Jingles " is stored without
  // its outer spaces. The unchanged ID shows that the library renamed the folder and did not
  // replace it.
  for (const TCase& c : {TCase{"   ", "New Folder"}, TCase{"", "New Folder"}, TCase{" Jingles ", "Jingles"}}) {
    created->setText(c.Typed);
    EXPECT_TRUE(WaitFor([&] { return !fTree->IsBusy(); }));
    EXPECT_EQ(created->text(), c.Kept);
    EXPECT_EQ(FolderID(c.Kept, fNews), id);
  }
  // Acts on the focused node, the renamed folder; afterwards the focus falls back to its parent.
  fTree->DeleteFolder();
  EXPECT_TRUE(WaitFor([&] { return !fTree->IsBusy(); }));
  EXPECT_EQ(fTree->FocusedNode(), news);
  EXPECT_TRUE(FolderID("Jingles", fNews).isEmpty());
}

TEST_F(DBBrowserTreeGui, ANewFolderThatAnotherUserRemovedSelectsNothing) {
  TDBBrowserNode* news = Child(Folders(), "News");
  Focus(news);
  // With "News" collapsed its children are forgotten, so the new folder can be shown just after a
  // fetch.
  fTree->collapse(news->index());
  fTree->NewFolder();
  // Another program deletes it between its creation and the fetch of its parent's folders.
  StartDBRequestWork([library = fLibrary, news = fNews] {
    const Ref<IPersistentArray> folders = library->GetFolders(news);
    for (int i = 0; i < folders->GetCount(); ++i)
      library->ProcessRequest("DELETE", "/folders/" + folders->GetItem(i)->AsObject()->FindString("ID", {}), {}, {},
                              {});
  });
  EXPECT_TRUE(WaitFor([&] { return !fTree->IsBusy() && news->Fetched; }));
  EXPECT_EQ(fTree->FocusedNode(), news);
  EXPECT_EQ(news->rowCount(), 0);
  // The vanished folder is logged exactly once, and the focus stays on "News".
  EXPECT_TRUE(LogLines().filter("is no longer there").size() == 1);
}
