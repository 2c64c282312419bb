/*
 * Drives list tree views against real lists and checks both what the view shows and what the list
 * holds. A change to a list reaches its view through queued messages, so the tests change the
 * list, wait until the messages are idle and only then read rows, selection or focus. Editing
 * through the view, such as delete, paste or drop, acts on the list at once and is checked there
 * directly. The fixture offers a playlist and a view that counts its synchronisations; each test
 * fills the list and attaches it with SetList itself.
 */
#include "ModalAnswer.h"

#include "GUI/Clipboard.h"
#include "GUI/TConfigObjectListTreeView.h"
#include "GUI/TSerializableListTreeView.h"

#include "Classes/Config/TConfigTestObjects.h"
#include "Classes/Instance/TInstanceTest.h"
#include "Classes/Lists/TTestPlaylist.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QAction>
#include <QAbstractButton>
#include <QHeaderView>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>

#include <functional>
#include <thread>
#include <vector>

// A list of another kind: views of it and of the test playlist do not exchange items.
class TOtherTestList : public TSerializableList {
public:
  // The class description is built on the first call and shared by all later ones. The list has a
  // GUID of its own, which GetDragData is later asked for in vain.
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = TInstanceObjectClass::Declare<TOtherTestList, TSerializableList>(
        "TOtherTestList", {ClassIDAttribute("OTHERLIST"), PersistentXMLNodeNameAttribute("OtherList"),
                           SerializableListGUIDsAttribute("{5E1B7A30-2C94-4D6F-8B05-A7C3E9D1F246}"_guid,
                                                          ITestPlaylistItem::IID)});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TOtherTestList(const Ref<IInstanceData>& iInstance) : TSerializableList(iInstance, true) {}
};

// Counts its synchronisations and records the items whose change it showed.
class TCountingListView : public TSerializableListTreeView {
public:
  using TSerializableListTreeView::TSerializableListTreeView;
  // Counts from construction on, including what SetList causes, so tests compare differences
  // rather than totals.
  int fSyncs = 0;
  QStringList fChangedItems;

protected:
  void SyncWithList() override {
    ++fSyncs;
    TSerializableListTreeView::SyncWithList();
  }
  // Records titles in the order of the calls, repeats included, and then lets the base class do
  // its work. The items must be TTestSong objects, as the cast is not checked.
  void ItemChanged(const Ref<IInterface>& iItem, TListTreeNode& ioNode) override {
    fChangedItems.append(dynamic_cast<TTestSong*>(iItem.Get())->fTitle);
    TSerializableListTreeView::ItemChanged(iItem, ioNode);
  }
};

// Holds one instance, one playlist and one view that is not yet attached to the list. Its helpers
// come in pairs: Rows reads the titles as the view shows them, ListTitles reads them from the
// list.
class TListTreeViewGui : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    TTestPlaylist::RegisterItemClasses();
    CreateInstance();
    fList = MakeRef<TTestPlaylist>(fInstance);
    fView = std::make_unique<TCountingListView>(nullptr, fInstance);
    // Supplies the row text that Rows and the sorting test read; the column is ignored, so each
    // column would show the title.
    fView->OnGetText = [](const Ref<IInterface>& iItem, int) {
      return dynamic_cast<TTestSong*>(iItem.Get())->fTitle;
    };
  }
  void TearDown() override {
    // The view is destroyed first, while the list it may still show is alive; the list follows
    // before the base fixture cleans up.
    fView.reset();
    fList = {};
    TInstanceTest::TearDown();
  }

  Ref<TTestSong> Song(const QString& iTitle) {
    const auto song = MakeRef<TTestSong>(fInstance);
    song->fTitle = iTitle;
    return song;
  }
  // Adds to the list only. An attached view shows the songs once the messages have been handled.
  void AddSongs(const QStringList& iTitles) {
    for (const QString& title : iTitles) fList->Add(Song(title));
  }
  // Goes through the model's display data, so after a list change it is current only once the
  // messages are idle.
  QStringList Rows() const {
    QStringList rows;
    for (int row = 0; row < fView->Model().rowCount(); ++row)
      rows.append(fView->Model().index(row, 0).data().toString());
    return rows;
  }
  // Needs no waiting, because it does not involve the view.
  QStringList ListTitles() const {
    QStringList titles;
    for (int i = 0; i < fList->GetCount(); ++i)
      titles.append(dynamic_cast<TTestSong*>(fList->GetListItem(i).Get())->fTitle);
    return titles;
  }
  // Tests compare these pointers across a change: the same node means that the row was kept and
  // not rebuilt.
  TListTreeNode* Node(int iRow) const { return fView->Model().NodeOf(fView->Model().index(iRow, 0)); }
  // Replaces the selection but leaves the current index alone; tests that need a focused row set
  // it separately.
  void Select(std::initializer_list<int> iRows) {
    fView->selectionModel()->clearSelection();
    for (const int row : iRows)
      fView->selectionModel()->select(fView->Model().index(row, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  bool IsSelected(int iRow) const { return fView->selectionModel()->isRowSelected(iRow, {}); }

  Ref<TTestPlaylist> fList;
  std::unique_ptr<TCountingListView> fView;
};

TEST_F(TListTreeViewGui, ChangesFromAWorkerThreadKeepTheRowsAndSelectionOfUnchangedItems) {
  AddSongs({"A", "B", "C"});
  fView->SetList(fList);
  ASSERT_EQ(Rows(), (QStringList{"A", "B", "C"}));
  TListTreeNode* rowA = Node(0);
  TListTreeNode* rowC = Node(2);
  Select({2});
  fView->selectionModel()->setCurrentIndex(fView->Model().index(2, 0), QItemSelectionModel::NoUpdate);
  const Ref<TTestSong> songD = Song("D");
  // The list is changed off the GUI thread. Joining ends the changes, but the view catches up only
  // while this thread handles the messages.
  std::thread worker([&] {
    fList->Delete(1);
    fList->Add(songD);
  });
  worker.join();
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(Rows(), (QStringList{"A", "C", "D"}));
  // A and C keep their nodes although C moves from row 2 to row 1 when B goes; selection and focus
  // move with C.
  EXPECT_EQ(Node(0), rowA);
  EXPECT_EQ(Node(1), rowC);
  EXPECT_TRUE(IsSelected(1));
  EXPECT_FALSE(IsSelected(0));
  EXPECT_FALSE(IsSelected(2));
  EXPECT_EQ(fView->FocusedListItem(), fList->GetListItem(1));
}

TEST_F(TListTreeViewGui, ThreeQueuedChangeMessagesCostOneSynchronisationAfterTheThird) {
  fView->SetList(fList);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  // Attaching the list may already have synchronised the view, so counting starts from here.
  const int before = fView->fSyncs;
  AddSongs({"A", "B", "C"});
  ASSERT_TRUE(WaitUntilMessagesIdle());
  const int afterAdding = fView->fSyncs;
  // How many batches the additions fall into is left open; only the messages queued together below
  // have an exact count.
  EXPECT_GE(afterAdding, before + 1);
  EXPECT_EQ(Rows(), (QStringList{"A", "B", "C"}));
  for (int i = 0; i < 3; ++i)
    fView->MessageQueue().EnqueueMessage(
        MakeRef<TBaseMessage>("LIST_CHANGE", QVariantList{1u}, fList->GetObjectID()));
  ASSERT_TRUE(WaitUntilMessagesIdle());
  // All three messages are in the queue before any is handled, so they form one batch and cost a
  // single synchronisation.
  EXPECT_EQ(fView->fSyncs, afterAdding + 1);
}

TEST_F(TListTreeViewGui, ItemChangesOfABatchShowEachItemOnceAfterTheBatchsSynchronisation) {
  AddSongs({"A", "B", "C"});
  fView->SetList(fList);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  const Ref<TTestSong> songD = Song("D");
  // Imitates the message a list sends about one of its items: the item is named by its object ID,
  // the list's ID goes along as the sender.
  const auto change = [&](const QString& iType, int iIndex) {
    fView->MessageQueue().EnqueueMessage(MakeRef<TBaseMessage>(
        iType, QVariantList{qlonglong(Supports<IObservable>(fList->GetListItem(iIndex))->GetObjectID())},
        fList->GetObjectID()));
  };
  // Shown lists the titles expected in ItemChanged, in order. The cases share one list and run in
  // sequence, so the last one finds A, B and C and adds D at index 3.
  struct TCase {
    const char* Name;
    std::function<void()> Send;
    QStringList Shown;
    // The list forwards changes of its own too, in later batches.
    bool AtLeastOnce = false;
  };
  const TCase cases[] = {
      {"repeated changes", [&] { for (const int index : {0, 1, 0, 2, 0}) change("LIST_ITEMCHANGE", index); },
       {"A", "B", "C"}},
      {"metadata changes are no item changes", [&] { change("LIST_METADATACHANGE", 1); }, {}},
      {"an item the batch adds",
       [&] {
         // The list's own change message waits in the queue behind the item's change.
         TUpdateGuard guard(*fList);
         // The guard holds back the list's own message until the end of this block, so the change
         // of item 3 is queued while the view has no row for D yet.
         fList->Add(songD);
         change("LIST_ITEMCHANGE", 3);
       },
       {"D"},
       true},
  };
  for (const TCase& c : cases) {
    // Drops what earlier cases recorded, so each comparison covers its own messages.
    fView->fChangedItems.clear();
    c.Send();
    ASSERT_TRUE(WaitUntilMessagesIdle());
    // Duplicates are removed only where later batches may repeat an item. The first case has to
    // show A once by itself, although index 0 is sent three times.
    if (c.AtLeastOnce) fView->fChangedItems.removeDuplicates();
    EXPECT_EQ(fView->fChangedItems, c.Shown) << c.Name;
  }
}

TEST_F(TListTreeViewGui, MovedItemsKeepTheirRowsWhereTheCommonSubsequenceAllows) {
  AddSongs({"A", "B", "C", "D"});
  fView->SetList(fList);
  TListTreeNode* rowB = Node(1);
  TListTreeNode* rowC = Node(2);
  // From A B C D to B C D A the longest common subsequence is B C D, so only A needs its row taken
  // out and put in again.
  fList->Move(0, 3);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(Rows(), (QStringList{"B", "C", "D", "A"}));
  EXPECT_EQ(Node(0), rowB);
  EXPECT_EQ(Node(1), rowC);
}

// Rows selected apart, one of them moved and one made anew: the selection stays with the items that
// stay listed, wherever their rows go.
TEST_F(TListTreeViewGui, ASelectionOfSeparateRowsFollowsItsItemsAcrossAMove) {
  AddSongs({"A", "B", "C", "D", "E"});
  fView->SetList(fList);
  Select({0, 2, 4});
  fList->Move(0, 4);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  ASSERT_EQ(Rows(), (QStringList{"B", "C", "D", "E", "A"}));
  // A, C and E were selected at rows 0, 2 and 4; after the move they stand at rows 4, 1 and 3.
  const std::vector<bool> expected{false, true, false, true, true};
  for (int row = 0; row < 5; ++row) EXPECT_EQ(IsSelected(row), expected[row]) << row;
}

TEST_F(TListTreeViewGui, ARemovedFocusedRowPassesTheFocusOnAndSelectsIt) {
  AddSongs({"A", "B", "C"});
  fView->SetList(fList);
  Select({1});
  fView->selectionModel()->setCurrentIndex(fView->Model().index(1, 0), QItemSelectionModel::NoUpdate);
  // C moves up into row 1, the place of the removed row, and takes over both focus and selection.
  fList->Delete(1);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(Rows(), (QStringList{"A", "C"}));
  EXPECT_EQ(fView->currentIndex().row(), 1);
  EXPECT_TRUE(IsSelected(1));

  // At the end the focus goes to the previous row.
  fList->Delete(1);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(fView->currentIndex().row(), 0);
  EXPECT_TRUE(IsSelected(0));
}

TEST_F(TListTreeViewGui, SelectionDeletionAndInsertionPoints) {
  AddSongs({"A", "B", "C"});
  // Locks C against removal, for the deletion further down.
  fList->fLocked.append(fList->GetListItem(2).Get());
  fView->SetList(fList);
  // A view without a list has nothing to build a selection from, and throws instead of returning
  // an empty one.
  EXPECT_THROW(TCountingListView(nullptr, fInstance).GetSelection(), Exception);
  Select({0, 2});
  const Ref<IBaseList> selection = fView->GetSelection();
  ASSERT_EQ(selection->GetCount(), 2);
  // The lowest list index among the selected items, here A at 0 and C at 2.
  EXPECT_EQ(fView->GetMinIndex(selection), 0);

  // The list refuses to let C go: it stays, and is not part of the result.
  const Ref<IBaseList> removed = fView->DeleteSelected();
  EXPECT_EQ(removed->GetCount(), 1);
  EXPECT_EQ(ListTitles(), (QStringList{"B", "C"}));

  // The nodes used below must reflect the list without A, so the view has to catch up first.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  Ref<IBaseList> list;
  int index = -1;
  TListTreeNode* listNode = nullptr;
  // Below row 1 means index 2. Without a target node the point is the end of the list, also 2 for
  // two items, and above row 1 it is index 1.
  EXPECT_TRUE(fView->GetInsertionPoint(Node(1), dmBelow, listNode, index, list));
  EXPECT_EQ(index, 2);
  EXPECT_TRUE(fView->GetInsertionPoint(nullptr, dmBelow, listNode, index, list));
  EXPECT_EQ(index, 2);
  EXPECT_TRUE(fView->GetInsertionPoint(Node(1), dmAbove, listNode, index, list));
  EXPECT_EQ(index, 1);
}

TEST_F(TListTreeViewGui, DeleteAsksFirstWhenConfirmationIsOn) {
  AddSongs({"A", "B"});
  fView->SetList(fList);
  fView->SetDeleteConfirmation(true);
  Select({0});
  QString question;
  // The answer has to be arranged before the deletion starts, because the modal question holds up
  // that call until it is closed.
  AnswerNextModal([&](QWidget* iDialog) {
    question = qobject_cast<QMessageBox*>(iDialog)->text();
    qobject_cast<QMessageBox*>(iDialog)->button(QMessageBox::No)->click();
  });
  fView->DeleteSelectedWithConfirmation();
  EXPECT_EQ(question, "Remove selected items?");
  // Answering No leaves the list as it was; the selection also survives, so the second attempt
  // needs no new Select.
  EXPECT_EQ(fList->GetCount(), 2);
  AnswerNextModal(
      [](QWidget* iDialog) { qobject_cast<QMessageBox*>(iDialog)->button(QMessageBox::Yes)->click(); });
  fView->DeleteSelectedWithConfirmation();
  EXPECT_EQ(ListTitles(), (QStringList{"B"}));
}

TEST_F(TListTreeViewGui, CopyCutAndPasteRoundTripThroughTheClipboardInTheListsFormat) {
  AddSongs({"A", "B", "C"});
  fView->SetList(fList);
  EXPECT_EQ(ClipboardFormatMimeType(fView->ClipboardFormat()), "application/x-trevalon-playlist");
  Select({1});
  fView->CopySelection();
  ASSERT_TRUE(ClipboardHasFormat(fView->ClipboardFormat()));
  // The copy is also available as text, in XML form.
  EXPECT_TRUE(GetClipboardText(CF_UNICODETEXT).contains("<Title>B</Title>"));

  // Paste above the focused row: a copy of B before A.
  fView->selectionModel()->setCurrentIndex(fView->Model().index(0, 0), QItemSelectionModel::NoUpdate);
  fView->Paste();
  EXPECT_EQ(ListTitles(), (QStringList{"B", "A", "B", "C"}));
  // The pasted B is a new object, not a second entry for the one copied.
  EXPECT_FALSE(fList->GetListItem(0) == fList->GetListItem(2));

  // Cut C and paste it into an empty view of another list of the same kind: at index 0.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  // The paste moved C from row 2 to row 3, and the wait above made the view show that.
  Select({3});
  fView->CutSelection();
  EXPECT_EQ(ListTitles(), (QStringList{"B", "A", "B"}));
  const auto empty = MakeRef<TTestPlaylist>(fInstance);
  TCountingListView other(nullptr, fInstance);
  other.SetList(empty);
  // The clipboard still holds C after the cut removed it from the first list, so it can be pasted
  // elsewhere.
  other.Paste();
  ASSERT_EQ(empty->GetCount(), 1);
  EXPECT_EQ(dynamic_cast<TTestSong*>(empty->GetListItem(0).Get())->fTitle, "C");
}

TEST_F(TListTreeViewGui, DroppingTheLastItemAboveTheSecondMovesItThere) {
  AddSongs({"A", "B", "C", "D"});
  fView->SetList(fList);
  Select({3});
  ASSERT_TRUE(fView->CanDropFrom(fView.get(), Node(1)));
  // A selected row is no target.
  EXPECT_FALSE(fView->CanDropFrom(fView.get(), Node(3)));
  // D leaves index 3 and goes in before B at index 1. Within one view a drop moves the item, so
  // the list still has four.
  fView->DropFrom(fView.get(), Node(1), dmAbove);
  EXPECT_EQ(ListTitles(), (QStringList{"A", "D", "B", "C"}));
}

TEST_F(TListTreeViewGui, DragsBetweenViewsNeedACompatibleList) {
  AddSongs({"A", "B"});
  fView->SetList(fList);
  Select({1});
  const auto target = MakeRef<TTestPlaylist>(fInstance);
  TCountingListView targetView(nullptr, fInstance);
  targetView.SetList(target);
  ASSERT_TRUE(targetView.CanDropFrom(fView.get(), nullptr));
  // A drop on the empty area has neither a node nor a position; the item goes into the empty
  // target list.
  targetView.DropFrom(fView.get(), nullptr, dmNowhere);
  ASSERT_EQ(target->GetCount(), 1);
  // A copy: the source keeps its item.
  EXPECT_FALSE(target->GetListItem(0) == fList->GetListItem(1));
  EXPECT_EQ(fList->GetCount(), 2);

  const auto other = MakeRef<TOtherTestList>(fInstance);
  TCountingListView otherView(nullptr, fInstance);
  otherView.SetList(other);
  EXPECT_FALSE(otherView.CanDropFrom(fView.get(), nullptr));
  // Asking for the selection in the form of a list kind that does not fit throws, while
  // CanDropFrom answers the same mismatch with false.
  EXPECT_THROW(fView->GetDragData(other->GetGUID()), Exception);
  EXPECT_EQ(fView->GetDragDataLevel(fList), 0);
}

TEST_F(TListTreeViewGui, AReadOnlyViewOffersNoCutPasteOrDeleteAndTakesNoDrop) {
  AddSongs({"A", "B"});
  fView->SetList(fList);
  fView->SetReadOnly(true);
  Select({0});
  // Opening the menu brings the visibility of its actions in line with the view's state, so this
  // comes before they are read.
  fView->PopupMenuPopup();
  QStringList visible;
  for (QAction* action : fView->PopupMenu().actions())
    if (action->isVisible() && !action->isSeparator()) visible.append(action->text());
  EXPECT_EQ(visible, (QStringList{"Copy"}));
  // The same drag onto row 1 would be accepted if the view could be changed.
  EXPECT_FALSE(fView->CanDropFrom(fView.get(), Node(1)));
}

TEST_F(TListTreeViewGui, SortedViewsOrderRowsNaturallyByTheClickedColumn) {
  // Plain text order would put "Item 10" before "Item 2" and, with case counted, "item 1" last;
  // the expected order compares numbers by value and ignores case.
  AddSongs({"Item 10", "Item 2", "item 1"});
  fView->SetAutoSort(true);
  fView->header()->setSortIndicatorShown(true);
  fView->SetList(fList);
  fView->header()->setSortIndicator(0, Qt::AscendingOrder);
  fView->Model().sort(0, Qt::AscendingOrder);
  EXPECT_EQ(Rows(), (QStringList{"item 1", "Item 2", "Item 10"}));
  // The list appends the song at its end, while the view sorts it in between "Item 2" and "Item
  // 10".
  AddSongs({"Item 3"});
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(Rows(), (QStringList{"item 1", "Item 2", "Item 3", "Item 10"}));
}

TEST_F(TListTreeViewGui, ConfiguredObjectRowsFollowAndSetTheEnabledState) {
  TTestRemoteList::RegisterItemClasses();
  const auto remotes = MakeRef<TTestRemoteList>(fInstance);
  const auto first = MakeRef<TTestRemote>(fInstance);
  first->fHost = "first";
  const auto second = MakeRef<TTestRemote>(fInstance);
  second->fHost = "second";
  // Disabled before the view sees it, so the first display already has to show an unchecked box.
  second->SetEnabled(false);
  remotes->Add(first);
  remotes->Add(second);
  TConfigObjectListTreeView view(nullptr, false, fInstance);
  view.SetList(remotes);
  EXPECT_TRUE(view.header()->isHidden());
  // Both indexes are used to the end of the test, which works because no row is added, removed or
  // moved after this.
  const QModelIndex row0 = view.Model().index(0, 0);
  const QModelIndex row1 = view.Model().index(1, 0);
  EXPECT_EQ(row0.data().toString(), "Remote first");
  EXPECT_EQ(row0.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
  EXPECT_EQ(row1.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);

  // Clearing the check box writes to the object at once. The opposite way, from object to check
  // box, runs through messages and therefore needs the wait below.
  view.Model().setData(row0, Qt::Unchecked, Qt::CheckStateRole);
  EXPECT_FALSE(first->GetEnabled());
  second->SetEnabled(true);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(row1.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);

  // Only one row at a time may be dragged, and only within the view.
  view.selectionModel()->select(row0, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  EXPECT_TRUE(view.CanDropFrom(&view, view.Model().NodeOf(row1)));
  // The source view alone decides here: the target row is the one just accepted for a drag from
  // within.
  EXPECT_FALSE(view.CanDropFrom(fView.get(), view.Model().NodeOf(row1)));
}
