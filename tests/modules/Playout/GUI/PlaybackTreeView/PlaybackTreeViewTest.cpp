/*
 * Checks that the tree's rows follow the playlist control and are measured and painted as its
 * state asks. Edits go to the control, whose messages the view handles in batches, and Idle lets
 * them run before rows are read; a test that needs one exact run calls SyncTree or
 * UpdateUnderrunRows itself. A row is a tree node with a record for its item, state and cached
 * measurements, and node addresses tell a kept row from one made anew. The text helpers are tested
 * without a view, and the last tests sample pixels of the grabbed viewport.
 */
#include "TPlaybackTreeViewTest.h"
#include "support/ExternalDrag.h"

#include "modules/Playout/GUI/PlaybackTreeView/PlaybackTreeTexts.h"
#include "modules/Playout/GUI/PlaybackTreeView/TPlaybackTreeView.h"

#include "modules/Playout/IPlaylistPlayerControl.h"
#include "GUI/Clipboard.h"
#include "GUI/DrawingTools.h"
#include "GUI/ProgressBarDrawing.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "Playlist/IAudioSource.h"
#include "Playlist/IContainerLikePlaylistItem.h"
#include "Playlist/IRegionContainerPlaylistItem.h"
#include "Playlist/IPlaylistStorage.h"
#include "Playlist/PlaylistFactory.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyledItemDelegate>

#include <gtest/gtest.h>

#include <set>

namespace {

// Paints through the view as its own delegate does and notes which columns were painted.
class TRecordingDelegate : public QStyledItemDelegate {
public:
  // The view is also the QObject parent and deletes the delegate, so the test can make it with a
  // bare new and needn't free it.
  explicit TRecordingDelegate(TPlaybackTreeView& iView) : QStyledItemDelegate(&iView), fView(iView) {}
  void paint(QPainter* ioPainter, const QStyleOptionViewItem& iOption, const QModelIndex& iIndex) const override {
    Painted.insert(iIndex.column());
    fView.PaintCell(*ioPainter, iOption.rect, false, *fView.Model().NodeOf(iIndex), iIndex.column());
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& iIndex) const override {
    return QSize(0, fView.MeasureRow(*fView.Model().NodeOf(iIndex)));
  }
  // Mutable because Qt declares paint as const. Being a set, it counts a column once however many
  // rows were painted, and it keeps growing until the test clears it.
  mutable std::set<int> Painted;

private:
  TPlaybackTreeView& fView;
};

}  // namespace


TEST_F(PlaybackTreeViewGui, RowsMirrorThePlaylistWithContainerChildren) {
  Open();
  Control().Add(Item("Dummy", "one"));
  Control().Add(Container("box", {"inner a", "inner b"}));
  Idle();
  ASSERT_EQ(Rows(), (QStringList{"I one", "I box"}));
  EXPECT_EQ(Top(1).Children.size(), 2u);
  // The addresses are compared: a nested row has to lead to the container's own playlist, not to a
  // copy.
  EXPECT_EQ(fView->GetParentPlaylistOfNode(Top(1).Children[0].get()).Get(),
            InterfaceCast<IContainerLikePlaylistItem>(PlaylistNodeData(Top(1)).Item)->GetPlaylist().Get());
  // Without expandable containers the children go at once and come back from the playlist.
  fView->SetOptions(fView->Options() - TPlaylistGUIOptions{plgoExpandContainers});
  // No Idle comes before this, so SetOptions itself has to drop the child rows, and below to
  // rebuild them.
  EXPECT_TRUE(Top(1).Children.empty());
  fView->SetOptions(fView->Options() + TPlaylistGUIOptions{plgoExpandContainers});
  EXPECT_EQ(Top(1).Children.size(), 2u);
  Control().Move(1, 0);
  Idle();
  EXPECT_EQ(Rows(), (QStringList{"I box", "I one"}));
}

TEST_F(PlaybackTreeViewGui, ARowOutsideTheControlIsEmptyAndANestedRowIsPlayedOnlyWithItsContainer) {
  Open();
  const Ref<IPlaylistItem> single = Item("Dummy", "single");
  const Ref<IPlaylistItem> box = Container("box", {"inner"});
  Control().Add(single);
  Control().Add(box);
  Idle();
  TListTreeNode& inner = *Top(1).Children.at(0);
  // An item inside a container has no state of its own in the control, so its row starts as
  // psEmpty. Played and skipped come to it from the container, and ReinitNode has to read them
  // again after each change.
  EXPECT_EQ(StateOf(inner), psEmpty);
  Control().SetItemState(box, pisPlayed);
  fView->ReinitNode(inner);
  EXPECT_EQ(StateOf(inner), psPlayed);
  Control().SetItemState(box, pisSkipped);
  fView->ReinitNode(inner);
  EXPECT_EQ(StateOf(inner), psSkipped);

  // Removed from the playlist, its row not yet gone: empty, and asked again at the next paint.
  TListTreeNode& row = Top(0);
  Control().SetItemState(single, pisPlayed);
  fView->ReinitNode(row);
  ASSERT_EQ(StateOf(row), psPlayed);
  // No Idle follows, so the row is still in the tree when ReinitNode asks for an item that the
  // control no longer has.
  Control().Remove(single);
  fView->ReinitNode(row);
  EXPECT_EQ(StateOf(row), psEmpty);
  EXPECT_FALSE(PlaylistNodeData(row).CacheValid);
}

TEST_F(PlaybackTreeViewGui, UnderrunRowsStayOnePerGapAndFreeingThemKeepsTheItemInTheMap) {
  Open();
  const Ref<IPlaylistItem> first = IndexItem("first", 5);
  const Ref<IPlaylistItem> second = FixedItem("second");
  Control().Add(first);
  Control().Add(second);
  StartAutomation();
  ASSERT_GT(UnderrunOf(second), 0);
  // Run twice on purpose: the second run must find the gap row in place and add no other.
  fView->UpdateUnderrunRows();
  fView->UpdateUnderrunRows();
  ASSERT_EQ(Rows(), (QStringList{"I first", "U second", "I second"}));
  // The gap row refers to "second" as well, yet NodeOfItem has to give the item's own row. Freeing
  // the gap row must not take that entry out of the map; removing the item must.
  TListTreeNode* secondRow = &Top(2);
  EXPECT_EQ(fView->NodeOfItem(second), secondRow);

  fView->SetOptions(fView->Options() - TPlaylistGUIOptions{plgoUnderruns});
  EXPECT_EQ(Rows(), (QStringList{"I first", "I second"}));
  EXPECT_EQ(fView->NodeOfItem(second), secondRow);
  Control().Remove(second);
  Idle();
  EXPECT_EQ(fView->NodeOfItem(second), nullptr);
}

// After each edit the rows that the batch of its messages leaves are those a full run of
// UpdateUnderrunRows gives, though a batch looks only at the rows its changes can have altered.
TEST_F(PlaybackTreeViewGui, UnderrunRowsFollowEditsAsAFullRunPlacesThem) {
  Open();
  const Ref<IPlaylistItem> late = FixedItem("late");
  const Ref<IPlaylistItem> between = IndexItem("between", 5);
  const Ref<IPlaylistItem> later = FixedItem("later");
  later->SetFixTime(EncodeTime(12, 1, 0, 0));
  Control().Add(IndexItem("first", 5));
  Control().Add(late);
  StartAutomation();
  Idle();
  ASSERT_EQ(Rows().join(", ").toStdString(), "I first, U late, I late");
  const Ref<IPlaylist> loaded = CreatePlaylist(Ref<IInstanceData>(fPlayout));
  loaded->Add(IndexItem("opening", 5));
  loaded->Add(FixedItem("news"));
  struct TCase {
    const char* Edit;
    std::function<void()> Apply;
    std::string Rows;
  };
  // The cases build on each other, so their order matters. The later item lasts five seconds:
  // fixed at 12:00:10 it ends at 12:00:15 and leaves a gap before the late one. Fixed at 12:00:28
  // it ends at 12:00:33, past the late item's time, and that gap row goes.
  const TCase cases[] = {
      {"an item put between the gap and its item", [&] { Control().Insert(1, between); },
       "I first, I between, U late, I late"},
      {"the late item moved before it", [&] { Control().Move(2, 1); }, "I first, U late, I late, I between"},
      {"the late item no longer fixed", [&] { late->SetTiming(timNormal); }, "I first, I late, I between"},
      {"fixed again", [&] { late->SetTiming(timHard); }, "I first, U late, I late, I between"},
      {"a later fixed item at the end", [&] { Control().Add(later); },
       "I first, U late, I late, I between, U later, I later"},
      {"the item between them removed", [&] { Control().Remove(between); },
       "I first, U late, I late, U later, I later"},
      {"the late item moved to the end", [&] { Control().Move(1, 2); }, "I first, I later, U late, I late"},
      {"the later item's fixed time earlier", [&] { later->SetFixTime(EncodeTime(12, 0, 10, 0)); },
       "I first, U later, I later, U late, I late"},
      // A fixed time, not the duration: a player that loads the item reads its duration from its
      // five-second file again, at a moment a loaded machine decides.
      {"the later item ending after the late one's time, closing the gap after it",
       [&] { later->SetFixTime(EncodeTime(12, 0, 28, 0)); }, "I first, U later, I later, I late"},
      // The playing item stays.
      {"cleared", [&] { Control().Clear(); }, "I first"},
      {"loaded", [&] { Control().ContentLoadFileData("loaded.trp", nullptr, loaded); },
       "I first, I opening, U news, I news"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Edit);
    test.Apply();
    Idle();
    // The rows left by the batch are checked first, and the full run after it must change nothing.
    // If just the second check fails, the batch and the full run disagree.
    EXPECT_EQ(Rows().join(", ").toStdString(), test.Rows);
    fView->UpdateUnderrunRows();
    EXPECT_EQ(Rows().join(", ").toStdString(), test.Rows);
  }
}

// A row freed and another made in one synchronisation (as by a move): the new row takes the freed
// row's record, and nothing of the old row shows in it.
TEST_F(PlaybackTreeViewGui, ARowMadeWithAFreedRowsRecordStartsAfresh) {
  Open();
  const Ref<IPlaylistItem> gone = Item("Dummy", "gone");
  gone->SetComment("Read the weather after this one");
  Control().Add(gone);
  // SyncTree is called directly here and below, so that the removal and the addition meet in one
  // run.
  fView->SyncTree();
  TPlaylistNodeData& old = PlaylistNodeData(Top(0));
  ASSERT_TRUE(old.HasCommentButton);
  // Fills the record with values that a new row wouldn't have, so that anything left over shows in
  // the checks below.
  old.AlbumArtProcessed = old.AlbumArtFound = true;
  old.CommentButtonRect = QRect(1, 2, 3, 4);
  old.Height = 99;
  old.HeightValid = true;
  old.ExtData = 7;
  const TPlaylistNodeData* record = &old;

  Control().Remove(gone);
  const Ref<IPlaylistItem> added = Item("Dummy", "added");
  Control().Add(added);
  fView->SyncTree();
  ASSERT_EQ(Rows(), QStringList{"I added"});
  const TPlaylistNodeData& data = PlaylistNodeData(Top(0));
  // The checks that follow mean something only if the record is the same one; a record made anew
  // would pass them without any reset.
  ASSERT_EQ(&data, record);
  EXPECT_EQ(data.Item, added);
  EXPECT_FALSE(data.HasCommentButton);
  EXPECT_TRUE(data.CommentText.isEmpty());
  EXPECT_EQ(Top(0).Check, Qt::Unchecked);
  EXPECT_FALSE(data.AlbumArtProcessed);
  EXPECT_FALSE(data.AlbumArtFound);
  EXPECT_TRUE(data.CommentButtonRect.isNull());
  EXPECT_FALSE(data.HeightValid);
  EXPECT_EQ(data.ExtData, 0);
  EXPECT_EQ(fView->NodeOfItem(gone), nullptr);
  EXPECT_EQ(fView->NodeOfItem(added), &Top(0));
}

TEST_F(PlaybackTreeViewGui, FocusedIndexIsOnlyForTopLevelItemRows) {
  Open({}, "ActiveCount=1\r\n");
  Control().Add(IndexItem("first", 5));
  Control().Add(Container("box", {"inner"}));
  Control().Add(FixedItem("late"));
  Control().Add(Item("RegionContainer", "regions"));
  StartAutomation();
  ASSERT_EQ(Rows(), (QStringList{"I first", "I box", "U late", "I late", "I regions"}));
  struct TCase {
    const char* Row;
    TListTreeNode* Node;
    int Index;
  };
  // FocusedIndex counts playlist items, not rows: "late" is the fourth row but has index 2,
  // because the gap row above it is no item of the playlist. The gap, the nested item and the
  // region row have no top-level item of their own and give -1.
  const TCase cases[] = {
      {"first", &Top(0), 0},
      {"box", &Top(1), 1},
      {"inner", Top(1).Children.at(0).get(), -1},
      {"underrun", &Top(2), -1},
      {"late", &Top(3), 2},
      {"regions", &Top(4), 3},
      {"region row", Top(4).Children.at(0).get(), -1},
  };
  for (const TCase& c : cases) {
    fView->setCurrentIndex(fView->Model().IndexOf(c.Node));
    EXPECT_EQ(fView->FocusedIndex(), c.Index) << c.Row;
  }
}

TEST_F(PlaybackTreeViewGui, ARegionContainerShowsARowPerEffectiveRegion) {
  Open({}, "ActiveCount=3\r\nItem1=North\r\n");
  const Ref<IPlaylistItem> regions = Item("RegionContainer", "regions");
  // GetContent counts the regions from 1, so content 2 belongs to the second row, which gives the
  // child counts 0, 1, 0. The settings name the first region alone; the other two rows show the
  // numbered texts "Region 2" and "Region 3".
  InterfaceCast<IRegionContainerPlaylistItem>(regions)->GetContent(2)->Add(IndexItem("south news", 5));
  Control().Add(regions);
  Idle();
  TListTreeNode& row = Top(0);
  ASSERT_EQ(row.Children.size(), 3u);
  std::vector<std::size_t> children;
  QStringList names;
  for (auto& region : row.Children) {
    children.push_back(region->Children.size());
    names << fView->Model().data(fView->Model().IndexOf(region.get(), pcTitle), Qt::DisplayRole).toString();
  }
  EXPECT_EQ(children, (std::vector<std::size_t>{0, 1, 0}));
  EXPECT_EQ(names, (QStringList{"North", "Region 2", "Region 3"}));
  EXPECT_EQ(fView->GetParentPlaylistOfNode(row.Children[1]->Children[0].get()).Get(),
            InterfaceCast<IRegionContainerPlaylistItem>(regions)->GetContent(2).Get());
  // A region row is no item of a playlist and so has no parent playlist, while the item under it
  // belongs to the region's content.
  EXPECT_FALSE(fView->GetParentPlaylistOfNode(row.Children[1].get()));
}

TEST_F(PlaybackTreeViewGui, NewContainersOpenExpandedAndACollapsedOneStaysCollapsed) {
  Open([](IConfiguration& ioConfig) { ioConfig.WriteString("gui", "Playlist0", "AlwaysExpandContainers", "on"); });
  Control().Add(Container("first", {"a"}));
  Idle();
  const QModelIndex first = fView->Model().IndexOf(&Top(0));
  EXPECT_TRUE(fView->isExpanded(first));
  // Adding the second container brings another synchronisation, and there the option must open the
  // new row without opening this one again.
  fView->collapse(first);
  Control().Add(Container("second", {"b"}));
  Idle();
  EXPECT_FALSE(fView->isExpanded(fView->Model().IndexOf(&Top(0))));
  EXPECT_TRUE(fView->isExpanded(fView->Model().IndexOf(&Top(1))));
}

TEST_F(PlaybackTreeViewGui, SelectionFocusAndOpenContainersStayWithTheirItemsAcrossAResync) {
  Open();
  for (const char* title : {"a", "b", "c"}) Control().Add(Item("Dummy", title));
  Control().Add(Container("open box", {"x"}));
  Control().Add(Container("closed box", {"y"}));
  Idle();
  // Looks the row up by title at each call, since the edits change its position and an index taken
  // earlier would be stale.
  const auto indexOf = [&](const QString& iTitle) {
    for (auto& child : Root().Children)
      if (PlaylistNodeData(*child).Item->GetTitle() == iTitle) return fView->Model().IndexOf(child.get());
    return QModelIndex();
  };
  fView->expand(indexOf("open box"));
  fView->collapse(indexOf("closed box"));
  // setCurrentIndex selects "c" as well. The ClearAndSelect after it drops that selection but
  // leaves the focus, so focus and selection sit on different rows and are followed separately.
  fView->setCurrentIndex(indexOf("c"));
  fView->selectionModel()->select(indexOf("a"), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  fView->selectionModel()->select(indexOf("open box"), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // New rows before and between them, a row that goes and rows that move.
  Control().Insert(0, Item("Dummy", "new 1"));
  // Both insertions give new 1, a, b, new 2, c, open box, closed box. Item 2, "b", is then
  // deleted, the last item goes to the front and "c" to index 1, which is the order expected
  // below. No Idle comes between, so the rows take in the edits together.
  Control().Insert(3, Item("Dummy", "new 2"));
  Control().Delete(Control().IndexOf(Control().GetItem(2)));
  Control().Move(Control().GetCount() - 1, 0);
  // The rows may still stand as before the edits, but the node knows its item, and the control
  // gives that item's present index.
  Control().Move(Control().IndexOf(PlaylistNodeData(*fView->Model().NodeOf(indexOf("c"))).Item), 1);
  Idle();
  ASSERT_EQ(Rows(), (QStringList{"I closed box", "I c", "I new 1", "I a", "I new 2", "I open box"}));
  QStringList selected;
  for (const QModelIndex& index : fView->selectionModel()->selectedRows())
    selected << PlaylistNodeData(*fView->Model().NodeOf(index)).Item->GetTitle();
  // Sorted first, so that the comparison doesn't depend on the order in which the rows were
  // selected.
  selected.sort();
  EXPECT_EQ(selected, (QStringList{"a", "open box"}));
  EXPECT_EQ(fView->FocusedItem()->GetTitle(), "c");
  EXPECT_TRUE(fView->isExpanded(indexOf("open box")));
  EXPECT_FALSE(fView->isExpanded(indexOf("closed box")));
}

// One item moved across a long playlist: the rows in between stay the same rows, so containers
// keep their open or closed state and the selection stays.
TEST_F(PlaybackTreeViewGui, AMoveAcrossALongPlaylistKeepsTheRowsInBetween) {
  Open([](IConfiguration& ioConfig) { ioConfig.WriteString("gui", "Playlist0", "AlwaysExpandContainers", "on"); });
  constexpr int kItems = 20000;
  {
    // Holds the 20000 additions together as one update.
    TUpdateGuard guard(Control());
    for (int i = 0; i < kItems; ++i)
      Control().Add(i == 100 || i == 10000 ? Container(QString::number(i), {"child"})
                                           : Item("Dummy", QString::number(i)));
  }
  Idle();
  ASSERT_EQ(Root().Children.size(), std::size_t(kItems));
  ASSERT_TRUE(fView->isExpanded(fView->Model().IndexOf(&Top(10000))));
  fView->collapse(fView->Model().IndexOf(&Top(100)));
  fView->selectionModel()->select(fView->Model().IndexOf(&Top(5000)),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // The node's address identifies the row. Moving item 0 to the end shifts the rows in between up
  // by one, so row 5000 must be found at 4999, and the containers from 100 and 10000 at 99 and
  // 9999.
  const TListTreeNode* rowBetween = &Top(5000);
  Control().Move(0, kItems - 1);
  Idle();
  ASSERT_EQ(PlaylistNodeData(Top(kItems - 1)).Item->GetTitle(), "0");
  EXPECT_EQ(&Top(4999), rowBetween);
  EXPECT_FALSE(fView->isExpanded(fView->Model().IndexOf(&Top(99))));
  EXPECT_TRUE(fView->isExpanded(fView->Model().IndexOf(&Top(9999))));
  const QModelIndexList selected = fView->selectionModel()->selectedRows();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(PlaylistNodeData(*fView->Model().NodeOf(selected[0])).Item->GetTitle(), "5000");
}

// Another instance's playlist dropped onto the rows: where it goes by the row and the part of it
// under the pointer, and with Shift as one container.
TEST_F(PlaybackTreeViewGui, APlaylistDroppedFromOutsideGoesWhereThePointerIs) {
  struct TCase {
    const char* Name;
    int Row;  // -1: below the last row
    TDropMode Mode;
    Qt::KeyboardModifiers Keys;
    QStringList Rows;
  };
  const TCase cases[] = {
      {"below the rows", -1, dmNowhere, {}, {"I a", "I b", "I x", "I y"}},
      {"above the first row", 0, dmAbove, {}, {"I x", "I y", "I a", "I b"}},
      {"below the first row", 0, dmBelow, {}, {"I a", "I x", "I y", "I b"}},
      {"with Shift", 1, dmAbove, Qt::ShiftModifier, {"I a", "I Container", "I b"}},
  };
  Open();
  const Ref<IPlaylist> dragged = CreatePlaylist(Ref<IInstanceData>(fPlayout));
  for (const char* title : {"x", "y"}) dragged->Add(IndexItem(title, 5));
  const QString mime = ClipboardFormatMimeType(RegisterClipboardFormatName("Trevalon Playlist"));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    while (Control().GetCount() > 0) Control().Delete(0);
    for (const char* title : {"a", "b"}) Control().Add(Item("Dummy", title));
    Idle();
    // Four pixels above the viewport's lower edge is well below the two rows. For a case with a
    // row, one pixel inside its upper or lower edge falls in the part that means above or below.
    QPoint at(fView->viewport()->width() / 2, fView->viewport()->height() - 4);
    if (c.Row >= 0) {
      const QRect row = fView->visualRect(fView->Model().IndexOf(&Top(c.Row)));
      at.setY(c.Mode == dmAbove ? row.top() + 1 : row.bottom() - 1);
    }
    QMimeData data;
    // The payload is the playlist's XML as UTF-8 under the mime type of the registered format, so
    // the view gets text that it has to load and not the playlist object itself.
    data.setData(mime, dragged->GetXML(false).toUtf8());
    EXPECT_TRUE(DropFromOutside(*fView->viewport(), data, at, c.Keys));
    Idle();
    EXPECT_EQ(Rows(), c.Rows);
  }
}

TEST_F(PlaybackTreeViewGui, StructureChangesOfOneBatchSyncOnceAndStartTimesRepaintOnlyTheTimeColumn) {
  Open();
  Control().Add(Item("Dummy", "one"));
  Control().Add(Item("Dummy", "two"));
  Idle();
  // The runs so far are the base for the counts below. In these messages 1 stands for a change of
  // structure, and twenty of them in one batch may add a single run.
  const int before = fView->SyncTreeRuns();
  for (int i = 0; i < 20; ++i) Enqueue("PLAYLIST_CHANGE", {1u});
  Idle();
  EXPECT_EQ(fView->SyncTreeRuns(), before + 1);

  auto* recorder = new TRecordingDelegate(*fView);
  fView->setItemDelegate(recorder);
  // The first paint with the new delegate is let through before the set is cleared, so that the
  // columns recorded next come from the message about start times.
  Paint();
  recorder->Painted.clear();
  Enqueue("PLAYLIST_CHANGE", {8u});
  Idle();
  Paint();
  EXPECT_EQ(recorder->Painted, (std::set<int>{pcTime}));
  EXPECT_EQ(fView->SyncTreeRuns(), before + 1);
  // A structural change followed by start times only in one batch still brings the rows into
  // line at its end: an added item is never left unshown until some later message.
  Enqueue("PLAYLIST_CHANGE", {1u});
  Enqueue("PLAYLIST_CHANGE", {8u});
  Idle();
  // The two runs are one for the twenty messages and one for this pair; the start times sent alone
  // in between added none.
  EXPECT_EQ(fView->SyncTreeRuns(), before + 2);
}

TEST_F(PlaybackTreeViewGui, AttributeColumnsEndAtTheFirstMissingItemKey) {
  Open([](IConfiguration& ioConfig) {
    ioConfig.WriteString("gui", "PlaylistColumns0", "Item0", "Genre");
    ioConfig.WriteString("gui", "PlaylistColumns0", "Item2", "Mood");
  });
  // Item1 is missing, so reading stops there and the "Mood" of Item2 isn't used. That leaves one
  // attribute column after the fixed ones, 100 pixels wide with no width given for it.
  EXPECT_EQ(fView->AttributeColumns(), QStringList{"Genre"});
  EXPECT_EQ(fView->Model().columnCount(), pcFirstAttribute + 1);
  EXPECT_EQ(fView->Model().headerData(pcFirstAttribute, Qt::Horizontal, Qt::DisplayRole).toString(), "Genre");
  EXPECT_EQ(fView->columnWidth(pcFirstAttribute), 100);
}

TEST_F(PlaybackTreeViewGui, ColumnZeroIsMeasuredAgainOnOptionChangesOnlyWithoutAStoredLayout) {
  for (const bool stored : {false, true}) {
    SCOPED_TRACE(stored ? "stored layout" : "no stored layout");
    Open([&](IConfiguration& ioConfig) {
      if (stored) ioConfig.WriteString("preferences", "Playlist0", "ColumnWidths", "77,300,90,60,40,32");
    });
    EXPECT_EQ(fView->ManualColWidths(), stored);
    // With a stored layout the column starts at 77, the first of the six widths, and a later 55
    // outlives the option change. Without one the change measures the column again, and 55 gives
    // way to the width it had after opening.
    const int measured = stored ? 77 : fView->columnWidth(pcTime);
    fView->setColumnWidth(pcTime, 55);
    fView->SetOptions(fView->Options() - TPlaylistGUIOptions{plgoExtended});
    EXPECT_EQ(fView->columnWidth(pcTime), stored ? 55 : measured);
    // Open runs once in each pass, so the instance is taken down and set up again here. After the
    // last pass this leaves a fresh one for the framework's own TearDown.
    TearDown();
    SetUp();
  }
}

TEST_F(PlaybackTreeViewGui, OptionsComeFromTheirKeysWithTheirDefaults) {
  Open([](IConfiguration& ioConfig) {
    ioConfig.WriteString("gui", "Playlist0", "Extended", "off");
    ioConfig.WriteString("gui", "Playlist0", "AlbumArt", "on");
    ioConfig.WriteString("gui", "Playlist0", "ProgressBarAutoHide", "on");
    ioConfig.WriteString("gui", "Playlist0", "ProgressBarSplit", "off");
  });
  const TPlaylistGUIOptions options = fView->Options();
  struct TCase {
    TPlaylistGUIOption Option;
    bool On;
  };
  // Extended and AlbumArt have keys written above; the other five options show their defaults.
  for (const TCase& c : {TCase{plgoExtended, false}, TCase{plgoAlbumArt, true}, TCase{plgoSaveConfirmation, true},
                         TCase{plgoUnderruns, true}, TCase{plgoItemColorsRow, false}, TCase{plgoAutoRecycle, true},
                         TCase{plgoEOFWarningOverlay, false}})
    EXPECT_EQ(options.Contains(c.Option), c.On) << TEnum<TPlaylistGUIOption>::ToKey(c.Option).toStdString();
  // AutoHide was switched on and Split off by their keys; the enabled bar and the ramp are on
  // without one.
  EXPECT_EQ(fView->ProgressBarOptions(), (TProgressBarOptions{pboEnabled, pboRamp, pboAutoHide}));
  EXPECT_FALSE(fView->header()->isHidden());
  fView->SetOptions(options - TPlaylistGUIOptions{plgoColumnHeaders});
  EXPECT_TRUE(fView->header()->isHidden());
}

TEST(PlaybackTreeTexts, StateTextsFollowThePlayerAndTheNameOption) {
  struct TCase {
    TPlayerState State;
    bool PFL, Next, Automation, PlayerName;
    const char* Text;
  };
  const TCase cases[] = {
      {psEmpty, false, false, false, false, "EMPTY"},
      {psLoading, false, false, false, true, "LOAD - Player A"},
      {psLoaded, true, true, true, false, "PFL"},
      {psLoaded, false, true, true, true, "NEXT - Player A"},
      {psLoaded, false, false, true, false, "AUTO"},
      {psLoaded, false, false, false, true, "Player A"},
      {psPlaying, false, false, false, false, "ON AIR"},
      {psPlaying, false, false, false, true, "ON AIR - Player A"},
      {psFading, false, false, false, false, "FADE"},
      {psEOF, false, false, false, false, "EOF"},
      {psError, false, false, false, false, "ERROR"},
      {psPaused, false, false, false, false, "PAUSE"},
      {psStopped, false, false, false, true, "STOP - Player A"},
      {psPlayed, false, false, false, true, "???"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(PlayerStateText(c.State, c.PFL, c.Next, c.Automation, "Player A", c.PlayerName), c.Text)
        << TEnum<TPlayerState>::ToKey(c.State).toStdString() << " pfl " << c.PFL << " next " << c.Next << " auto "
        << c.Automation;
}

TEST(PlaybackTreeTexts, OverlayPositionsByCompassLetters) {
  struct TCase {
    const char* Position;
    QPoint At;
  };
  // A 100 by 20 text in a 500 by 300 area with paddings 7 and 5.
  const TCase cases[] = {
      {"NE", {393, 5}}, {"", {200, 140}}, {"C", {200, 140}}, {"n", {200, 140}},
      {"SW", {7, 275}}, {"W", {7, 140}},  {"S", {200, 275}}, {"ne", {200, 140}},
  };
  // The centre is (500 - 100) / 2 = 200 and (300 - 20) / 2 = 140. "NE" gives 500 - 100 - 7 = 393
  // and 5, "SW" gives 7 and 300 - 20 - 5 = 275. Small letters don't count, so "n" and "ne" land in
  // the centre.
  for (const TCase& c : cases)
    EXPECT_EQ(OverlayTextPosition(c.Position, 7, 5, QSize(500, 300), QSize(100, 20)), c.At) << c.Position;
}

TEST(PlaybackTreeTexts, StartTimeMarkers) {
  // These negative values are markers and not times: -2 gives a dash, -1 a question mark and -3 a
  // blank. A real time is written as a clock time.
  EXPECT_EQ(StartTimeText(-2, false, "tt"), "-");
  EXPECT_EQ(StartTimeText(-1, false, "tt"), "?");
  EXPECT_EQ(StartTimeText(-3, false, "tt"), " ");
  EXPECT_EQ(StartTimeText(EncodeTime(13, 4, 5, 0), false, "tt"), "13:04:05");
}

// Right to left by the characters' direction, and only with the option on.
TEST(PlaybackTreeTexts, RightToLeftTextIsRecognisedByItsDirection) {
  struct TCase {
    const char* Script;
    QString Text;
    bool RightToLeft;
  };
  // The first character with a strong direction decides. Digits have none, so "12" before Hebrew
  // still reads right to left, while "Live" before Hebrew reads left to right.
  const TCase cases[] = {
      {"Latin", "Song title", false},
      {"Hebrew", QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD"), true},
      {"Arabic", QString::fromUtf8("\u0623\u063A\u0646\u064A\u0629"), true},
      {"Arabic Supplement", QString::fromUtf8("\u0750\u0751"), true},
      {"Syriac", QString::fromUtf8("\u0710\u0712"), true},
      {"Thaana", QString::fromUtf8("\u0780\u0781"), true},
      {"Arabic presentation forms A", QString::fromUtf8("\uFB50\uFB51"), true},
      {"Arabic presentation forms B", QString::fromUtf8("\uFE8D\uFE8F"), true},
      {"digits before Hebrew", QString::fromUtf8("12 \u05E9\u05DC"), true},
      {"Latin before Hebrew", QString::fromUtf8("Live \u05E9\u05DC"), false},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(ReadsRightToLeft(true, c.Text), c.RightToLeft) << c.Script;
    EXPECT_FALSE(ReadsRightToLeft(false, c.Text)) << c.Script;
  }
}

// Painting, sampled from the view's image ------------------------------------------------------------

class PlaybackTreePaintGui : public PlaybackTreeViewGui {
protected:
  QImage Image() { return fView->viewport()->grab().toImage(); }
  // The pixels of the colour on the row of pixels at y between x0 and x1.
  static int CountOnLine(const QImage& iImage, int iY, int iX0, int iX1, QColor iColor) {
    int count = 0;
    // The pixel at x1 is left out, and the range is cut to the image's width, so a cell reaching
    // past the edge is counted as far as it shows. The line y isn't cut and has to lie inside the
    // image.
    for (int x = std::max(0, iX0); x < std::min(iImage.width(), iX1); ++x)
      if (iImage.pixelColor(x, iY) == iColor) ++count;
    return count;
  }
  QRect CellRect(TListTreeNode& ioNode, int iColumn) { return fView->visualRect(fView->Model().IndexOf(&ioNode, iColumn)); }
};

// The tree asks the rows for their heights top to bottom, and the first row asked measures the
// rows after it in the same hold of the playlist's lock: each must get the height it has when
// measured alone, also the rows whose height differs (a playing row's progress bar, an open
// comment, an underrun row, a row inside a container).
TEST_F(PlaybackTreePaintGui, RowsMeasuredWithTheFirstHaveTheHeightsEachHasAlone) {
  Open();
  const Ref<IPlaylistItem> playing = IndexItem("playing", 20);
  const Ref<IPlaylistItem> commented = IndexItem("commented", 5);
  commented->SetComment("Read the weather after this one");
  const Ref<IPlaylistItem> late = FixedItem("late");
  {
    TUpdateGuard guard(Control());
    for (const Ref<IPlaylistItem>& item : {playing, commented, Container("box", {"inner"}), late, IndexItem("plain", 5)})
      Control().Add(item);
  }
  fView->SetOptions(fView->Options() + TPlaylistGUIOptions{plgoCommentButtons, plgoExpandComments});
  StartAutomation();
  ASSERT_EQ(Control().GetPlayer(0)->GetState(), psPlaying);
  // Above the playing row, so that the rows measured with the first include it.
  Control().Insert(0, IndexItem("top", 5));
  Idle();
  ASSERT_GT(UnderrunOf(late), 0);
  fView->UpdateUnderrunRows();
  Idle();
  ASSERT_EQ(Rows(), (QStringList{"I top", "I playing", "I commented", "I box", "U late", "I late", "I plain"}));
  std::vector<TListTreeNode*> rows;
  for (auto& row : Root().Children) rows.push_back(row.get());
  rows.push_back(Row("box/inner"));
  // Each row as a row made anew holds it before it is read.
  const auto forgetHeights = [&] {
    // State and player are put back along with the two flags, so that a height has to come from
    // reading the control again and not from what an earlier measurement left in the record.
    for (TListTreeNode* row : rows) {
      TPlaylistNodeData& data = PlaylistNodeData(*row);
      data.CacheValid = data.HeightValid = false;
      data.State = psEmpty;
      data.InPlayer = -1;
    }
  };
  forgetHeights();
  std::vector<int> alone;
  // From the last row up, so that each is the only one left to measure.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) alone.insert(alone.begin(), fView->MeasureRow(**row));
  forgetHeights();
  // One call for the first row has to fill in the heights of the top-level rows after it. The loop
  // stops short of the last entry, the nested "inner", which is measured by a call of its own.
  fView->MeasureRow(*rows.front());
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
    const TPlaylistNodeData& data = PlaylistNodeData(*rows[i]);
    EXPECT_TRUE(data.HeightValid) << i;
    EXPECT_EQ(data.Height, alone[i]) << i;
  }
  EXPECT_EQ(fView->MeasureRow(*rows.back()), alone.back());
  // The rows do differ: the plain row is the shortest of its level.
  const int plain = alone[6];
  EXPECT_EQ(alone[0], plain);
  for (const std::size_t taller : {1, 2, 4}) EXPECT_GT(alone[taller], plain) << taller;
  EXPECT_LT(alone[7], plain);
}

TEST_F(PlaybackTreePaintGui, APlayingRowShowsItsPlayersBoxAndAProgressBarThatMoves) {
  Open();
  const Ref<IPlaylistItem> item = IndexItem("first", 20);
  Control().Add(item);
  Play(100);
  const Ref<IPlaylistPlayerControl> player = Control().GetPlayer(0);
  ASSERT_EQ(player->GetState(), psLoaded);
  player->Start();
  Play(2000);
  ASSERT_EQ(player->GetState(), psPlaying);
  Idle();
  TListTreeNode& row = *fView->NodeOfItem(item);
  const QRect time = CellRect(row, pcTime);
  const QRect title = CellRect(row, pcTitle);
  // The row has grown by the bar: 28 pixels and 4 of margin under the text.
  EXPECT_EQ(title.height(), PlaylistNodeData(row).BaseNodeHeight + 28 + 4 + 2);

  QImage image = Image();
  // The player's box fills the state area in the player's colour.
  EXPECT_EQ(image.pixelColor(time.left() + 6, time.top() + 8), ToQColor(player->GetColor()));
  const QColor elapsed = ToQColor(DefaultProgressBarColors().Elapsed);
  const QColor remain = ToQColor(DefaultProgressBarColors().Remain);
  // The bar is 28 pixels high, so 14 pixels up from its lower edge gives a line through its
  // middle.
  const int barLine = title.bottom() - 1 - 14;
  // The two parts are told apart by colour along that line. After about 2 of 20 seconds the
  // remaining part is the longer one; 8 seconds later the elapsed part must have grown and the
  // other shrunk.
  const int elapsedBefore = CountOnLine(image, barLine, title.left(), title.right(), elapsed);
  const int remainBefore = CountOnLine(image, barLine, title.left(), title.right(), remain);
  EXPECT_GT(elapsedBefore, 0);
  EXPECT_GT(remainBefore, elapsedBefore);
  Play(8000);
  image = Image();
  EXPECT_GT(CountOnLine(image, barLine, title.left(), title.right(), elapsed), elapsedBefore);
  EXPECT_LT(CountOnLine(image, barLine, title.left(), title.right(), remain), remainBefore);

  // A row no player holds (the second player takes the second item) has no box: the state area
  // shows the row's own colour.
  Control().Add(IndexItem("second", 20));
  Control().Add(IndexItem("third", 20));
  Play(100);
  TListTreeNode& other = Top(2);
  EXPECT_EQ(Image().pixelColor(CellRect(other, pcTime).left() + 6, CellRect(other, pcTime).top() + 8),
            ToQColor(clWhite));
}

TEST_F(PlaybackTreePaintGui, TheOverlayJoinsAnEndedPlayerAndARampCountdown) {
  Open([](IConfiguration& ioConfig) { ioConfig.WriteString("gui", "Playlist0", "EOFWarningOverlay", "on"); });
  Control().Add(IndexItem("short", 2));
  Control().Add(IndexItem("ramped", 30));
  Control().GetItem(1)->SetCuePosition(ptRamp1, 20);
  Play(100);
  const Ref<IPlaylistPlayerControl> ended = Control().GetPlayer(0);
  const Ref<IPlaylistPlayerControl> ramped = Control().GetPlayer(1);
  // The first player stays at its end instead of closing.
  ended->SetOptions(ended->GetOptions() - TPlayerControlOptions{poAutoUnloadEOF, poAutoStopOnEOF});
  ASSERT_EQ(ended->GetState(), psLoaded);
  ASSERT_EQ(ramped->GetState(), psLoaded);
  // The overlay's red, counted below the rows (the rows have red of their own: player A, ramps).
  const QColor overlay = ToQColor(0x0000FF);
  // Counts from the pixel line under the last row, "ramped", down to the image's lower edge and
  // over its full width, so the exact place of the overlay needn't be known.
  const auto overlayPixels = [&] {
    const QImage image = Image();
    int count = 0;
    for (int y = CellRect(Top(1), pcTitle).bottom() + 1; y < image.height(); ++y)
      count += CountOnLine(image, y, 0, image.width(), overlay);
    return count;
  };
  // Both players are loaded but not started, so there is no text and no red pixel, which makes the
  // count after the start meaningful.
  fView->UpdateOverlay();
  EXPECT_EQ(fView->OverlayString(), "");
  EXPECT_EQ(overlayPixels(), 0);

  ended->Start();
  ramped->Start();
  // Three seconds carry the 2-second item past its end and leave the other one about 17 seconds
  // before its ramp at 20.
  Play(3000);
  ASSERT_EQ(ended->GetState(), psEOF);
  ASSERT_EQ(ramped->GetState(), psPlaying);
  fView->UpdateOverlay();
  // Read right after the overlay's update with no playing in between, so that the expected
  // countdown, 20 minus the position, starts from the position the overlay used.
  const TTimeValue position = ramped->GetSource()->GetPosition();
  EXPECT_EQ(fView->OverlayString(), "EOF / " + FormatDuration("ss", true, 20 - position));
  EXPECT_GT(overlayPixels(), 0);
}
