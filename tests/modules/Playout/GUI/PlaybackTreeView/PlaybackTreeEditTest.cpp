/*
 * Calls the tree view's editing operations directly and checks the playlist behind it, the rows
 * shown and the lists handed back. A test fills the control, lets the view take up the rows,
 * selects or focuses some of them by a path such as "box/x" and then runs an operation. Two levels
 * matter here: an operation works on the control's own list or on the list inside a container, and
 * the rows chosen decide which.
 */
#include "TPlaybackTreeViewTest.h"
#include "GUI/ModalAnswer.h"

#include "modules/Playout/IPlaylistPlayerControl.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <gtest/gtest.h>

// The editing operations on real playback controls: "a", "b", "box" holding "x" and "y", "c".
class PlaybackTreeEditGui : public PlaybackTreeViewGui {
protected:
  void OpenWithItems(const std::function<void(IConfiguration&)>& iConfigure = {}) {
    Open(iConfigure);
    // The players hold only what a test gives them.
    for (int i = 0; i < Control().GetPlayerCount(); ++i) Control().GetPlayer(i)->SetAutoLoadItemTypes({});
    TUpdateGuard guard(Control());
    for (const char* title : {"a", "b"}) Control().Add(IndexItem(title, 5));
    Control().Add(Container("box", {"x", "y"}));
    Control().Add(IndexItem("c", 5));
  }
  // Looks at the top level only. A title that is not there gives pisNormal, the same as an item in
  // that state.
  TPlaylistItemState StateOfItem(const QString& iTitle) {
    for (int i = 0; i < Control().GetCount(); ++i)
      if (Control().GetItem(i)->GetTitle() == iTitle) return Control().GetMetadata(i)->GetState();
    return pisNormal;
  }
  // Reads the container's own playlist, not the rows below it. iTitle must name a container that
  // has a row in the view.
  QStringList ChildrenOf(const QString& iTitle) {
    return Titles(InterfaceCast<IContainerLikePlaylistItem>(PlaylistNodeData(*Row(iTitle)).Item)->GetPlaylist());
  }
};

TEST_F(PlaybackTreeEditGui, SkipLeavesThePlayingItemAsItIs) {
  OpenWithItems();
  Control().GetPlayer(0)->Open(Control().GetItem(1), Control().GetMetadata(1), nullptr);
  Control().GetPlayer(0)->Start();
  Play(200);
  ASSERT_EQ(StateOfItem("b"), pisPlaying);
  // b sits between the other two, so leaving it alone must not stop the rest of the selection from
  // being skipped.
  SelectRows({"a", "b", "c"});
  fView->SetSelectionState(pisSkipped);
  Idle();
  EXPECT_EQ(StateOfItem("a"), pisSkipped);
  EXPECT_EQ(StateOfItem("b"), pisPlaying);
  EXPECT_EQ(StateOfItem("c"), pisSkipped);
}

TEST_F(PlaybackTreeEditGui, ADeleteAcrossLevelsDeletesFromTheListOfTheFirstSelectedRow) {
  OpenWithItems();
  Idle();
  // The nested x is named first, but a comes first in the tree, and that decides: only the
  // top-level list loses an item.
  SelectRows({"box/x", "a"});
  EXPECT_EQ(Titles(fView->DeleteSelectedItems()), QStringList{"a"});
  Idle();
  EXPECT_EQ(Rows(), (QStringList{"I b", "I box", "I c"}));
  EXPECT_EQ(ChildrenOf("box"), (QStringList{"x", "y"}));
}

TEST_F(PlaybackTreeEditGui, SelectionHelpersAndInsertionPoints) {
  OpenWithItems();
  Idle();
  SelectRows({"c", "box/y", "a"});
  EXPECT_EQ(Titles(fView->GetSelection()), (QStringList{"a", "y", "c"}));
  EXPECT_EQ(fView->GetSelectionParent().Get(), static_cast<IPlaylist*>(&Control()));

  struct TCase {
    const char* Name;
    const char* Focus;  // "" for none
    QStringList Previous, Next;
    bool ToControl;  // the insertion point is in the playback control (else in "box")
    int Index;
  };
  // Inserting goes before the focused item in its own list: box is at 2, box/x at 0 inside box.
  // Without a focus the place is 4, after the last item. Pairs never leave the list, so the first
  // and the last item have no partner on one side and give an empty result there.
  const TCase cases[] = {
      {"no focus", "", {}, {}, true, 4},
      {"the first", "a", {}, {"a", "b"}, true, 0},
      {"the third", "box", {"b", "box"}, {"box", "c"}, true, 2},
      {"a first child", "box/x", {}, {"x", "y"}, false, 0},
      {"the last", "c", {"box", "c"}, {}, true, 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    fView->setCurrentIndex(*c.Focus ? fView->Model().IndexOf(Row(c.Focus)) : QModelIndex());
    EXPECT_EQ(Titles(fView->GetFocusedAndPrevious()), c.Previous);
    EXPECT_EQ(Titles(fView->GetFocusedAndNext()), c.Next);
    Ref<IPlaylist> list;
    int index = -1;
    ASSERT_TRUE(fView->GetCurrentInsertionPoint(list, index));
    EXPECT_EQ(list.Get() == static_cast<IPlaylist*>(&Control()), c.ToControl);
    EXPECT_EQ(index, c.Index);
  }
}

TEST_F(PlaybackTreeEditGui, TheMixEditorPairsAnItemWithItsPredecessorAcrossAnUnderrunRow) {
  Open();
  Control().Add(IndexItem("first", 5));
  Control().Add(FixedItem("second"));
  StartAutomation();
  fView->UpdateUnderrunRows();
  ASSERT_EQ(Rows(), (QStringList{"I first", "U second", "I second"}));
  QStringList opened;
  bool zoomed = false;
  fView->OnMixEditor = [&](const Ref<IPlaylist>& iItems, bool iZoom) {
    opened = Titles(iItems);
    zoomed = iZoom;
  };
  // Row 2 is the item itself and row 1 only its underrun row, so the pair must reach back to row
  // 0.
  fView->setCurrentIndex(fView->Model().IndexOf(&Top(2)));
  fView->OpenMixEditor(TPlaybackTreeView::mepPrevious);
  EXPECT_EQ(opened, (QStringList{"first", "second"}));
  EXPECT_TRUE(zoomed);
}

TEST_F(PlaybackTreeEditGui, AContainerOfNestedItemsGoesToTheEndAndNoKeepsTheOriginals) {
  OpenWithItems();
  Idle();
  SelectRows({"box/x", "box/y"});
  // The answer has to be set up before the call that asks the question.
  AnswerNextModal([](QWidget* iDialog) {
    EXPECT_TRUE(DialogText(iDialog).contains("Container has been created. Delete original items?"));
    ClickButton(iDialog, "No");
  });
  fView->CreateContainerFromSelection(false);
  Idle();
  EXPECT_EQ(Rows(), (QStringList{"I a", "I b", "I box", "I c", "I Container"}));
  EXPECT_EQ(ChildrenOf("Container"), (QStringList{"x", "y"}));
  EXPECT_EQ(ChildrenOf("box"), (QStringList{"x", "y"}));

  // From top-level items, before the first of them; Yes takes the originals out.
  SelectRows({"c", "b"});
  AnswerNextModal([](QWidget* iDialog) { ClickButton(iDialog, "Yes"); });
  fView->CreateContainerFromSelection(false);
  Idle();
  // b and c are gone and the new container stands at b's old place, 1; the last row is the
  // container made in the first round.
  EXPECT_EQ(Rows(), (QStringList{"I a", "I Container", "I box", "I Container"}));
}

TEST_F(PlaybackTreeEditGui, ADropOnACollapsedContainerGoesBeforeItWithoutExpandedContainers) {
  struct TCase {
    const char* Name;
    bool ExpandContainers;
    TDropMode Mode;
    bool IntoBox;
    int Index;
  };
  // box is item 2 and holds two items. A drop on it goes to its end, index 2 in its own list, or,
  // with containers not expanded, before it, index 2 in the control's list. Below the collapsed
  // box means index 3, right after it.
  const TCase cases[] = {
      {"on, containers expanded", true, dmOnNode, true, 2},
      {"on, containers not expanded", false, dmOnNode, false, 2},
      {"below, collapsed", true, dmBelow, false, 3},
  };
  OpenWithItems();
  Idle();
  fView->collapse(fView->Model().IndexOf(Row("box")));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPlaylistGUIOptions options = fView->Options();
    if (c.ExpandContainers)
      options.Include(plgoExpandContainers);
    else
      options.Exclude(plgoExpandContainers);
    fView->SetOptions(options);
    Ref<IPlaylist> list;
    int index = -1;
    ASSERT_TRUE(fView->GetInsertionTarget(Row("box"), c.Mode, list, index));
    EXPECT_EQ(list.Get() != static_cast<IPlaylist*>(&Control()), c.IntoBox);
    EXPECT_EQ(index, c.Index);
  }
}
