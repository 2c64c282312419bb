/*
 * Drives the view's item menu, shortcuts, moves and clipboard on a real playlist control and reads
 * the outcome from menu visibility, options, row order and item states. The tests fill the
 * playlist, let pending work run with Idle, select rows by path and then act on the view.
 * ItemMenuPopup has to run again after a change of selection or registered classes, since that
 * brings the entries up to date. Several tests walk a table of cases, so each pass first puts back
 * what the former one changed.
 */
#include "TPlaybackTreeViewTest.h"

#include "modules/Playout/GUI/PlaybackTreeView/PlaybackTreeMenu.h"
#include "modules/DBAdvertising/TDBAdvertisingUpdater.h"
#include "modules/Mixdown/GUI/TMixdownGUIModule.h"
#include "Actions/IAdvertisingUpdater.h"
#include "Classes/Instance/IFactory.h"
#include "modules/Playout/IPlaylistPlayerControl.h"
#include "GUI/Clipboard.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "Playlist/IStreamPlaylistItems.h"
#include "support/AudioFixtures.h"

#include <QKeyEvent>
#include <QMenu>

#include <utility>

#include <gtest/gtest.h>

// The item menu, the keys, moves by dragging and the clipboard, on a playlist "a" "b" "box"
// (holding "x", "y") "c".
class PlaybackTreeMenuGui : public PlaybackTreeViewGui {
protected:
  void OpenWithItems() {
    Open();
    TUpdateGuard guard(Control());
    for (const char* title : {"a", "b"}) Control().Add(IndexItem(title, 5));
    Control().Add(Container("box", {"x", "y"}));
    Control().Add(IndexItem("c", 5));
  }
  // The menu entry of a caption, in submenus too.
  static QAction* Entry(QMenu& iMenu, const QString& iCaption) {
    // Captions are compared without their "&" marks. An entry is tested before its own submenu and
    // the first match ends the search, so of two equal captions the earlier is found.
    for (QAction* action : iMenu.actions()) {
      if (QString(action->text()).remove(u'&') == iCaption) return action;
      if (action->menu())
        if (QAction* inner = Entry(*action->menu(), iCaption)) return inner;
    }
    return nullptr;
  }
  bool Shown(const QString& iCaption) {
    QAction* entry = Entry(fView->ItemMenu(), iCaption);
    // An entry that is missing altogether fails the test here. A caption expected to be hidden
    // must therefore exist in the menu and be invisible, so a misspelled one can't pass.
    EXPECT_TRUE(entry) << iCaption.toStdString();
    return entry && entry->isVisible();
  }
  // Looks through the control's own items, not those inside containers. A title that isn't found
  // gives pisNormal too, so the result has a meaning only for an item known to be there.
  TPlaylistItemState StateOfItem(const QString& iTitle) {
    for (int i = 0; i < Control().GetCount(); ++i)
      if (Control().GetItem(i)->GetTitle() == iTitle) return Control().GetMetadata(i)->GetState();
    return pisNormal;
  }
};

TEST_F(PlaybackTreeMenuGui, TheMenuOffersWhatTheSelectionAllows) {
  struct TCase {
    const char* Name;
    QStringList Selected;  // the focus on the first
    QStringList Shown, Hidden;
    const char* PFLCaption;
  };
  // "b" has "a" before it and can be mixed with the previous item; "a" has nothing before it, so
  // that entry is hidden. "x" is nested, and skipping or recycling from it isn't offered.
  const TCase cases[] = {
      {"one top-level item", {"b"}, {"Skip to here", "Recycle from here", "Mix Editor (this and previous)", "Timing"},
       {"Recycle", "Mass Edit"}, "PFL"},
      {"an item in a container", {"box/x"}, {"Mix Editor (this and next)", "Item Options"},
       {"Skip to here", "Recycle from here", "Mix Editor (this and previous)"}, "PFL"},
      {"the first item", {"a"}, {"Mix Editor (this and next)"}, {"Mix Editor (this and previous)"}, "PFL"},
      {"two items", {"a", "c"}, {"Create Container", "Mix Editor (selection)", "Mass Edit"},
       {"Skip to here", "Timing", "Item Options", "Properties"},
       "Selection PFL"},
  };
  OpenWithItems();
  Idle();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SelectRows(c.Selected);
    fView->ItemMenuPopup();
    for (const QString& caption : c.Shown) EXPECT_TRUE(Shown(caption)) << caption.toStdString();
    for (const QString& caption : c.Hidden) EXPECT_FALSE(Shown(caption)) << caption.toStdString();
    // Here the caption itself is the result: two selected rows give "Selection PFL" where one
    // gives "PFL".
    EXPECT_TRUE(Entry(fView->ItemMenu(), c.PFLCaption));
  }
  QStringList options;
  for (QAction* entry : Entry(fView->ItemMenu(), "Options")->menu()->actions()) options << entry->text();
  EXPECT_FALSE(options.contains("Allow automation mode"));
  EXPECT_TRUE(options.contains("Wait for hard fixed time items"));
}

TEST_F(PlaybackTreeMenuGui, OptionShortcutsFlipTheirOptionsAndEscapeStopsBeforeItBreaks) {
  OpenWithItems();
  for (const auto& [keys, option] : {std::pair{Qt::Key_E, plgoExtended}, std::pair{Qt::Key_B, plgoBacktiming},
                                     std::pair{Qt::Key_C, plgoExpandComments}}) {
    const QKeySequence shortcut(Qt::CTRL | Qt::ALT | keys);
    // The action is looked up by its keys among those added to the view, and trigger() runs it
    // without a key event. Focus plays no part in that, so the shortcut context is checked on its
    // own.
    QAction* action = nullptr;
    for (QAction* candidate : fView->actions())
      if (candidate->shortcut() == shortcut) action = candidate;
    ASSERT_TRUE(action) << shortcut.toString().toStdString();
    EXPECT_EQ(action->shortcutContext(), Qt::WidgetWithChildrenShortcut);
    const bool before = fView->Options().Contains(option);
    action->trigger();
    EXPECT_NE(fView->Options().Contains(option), before) << shortcut.toString().toStdString();
  }

  struct TCase {
    const char* Name;
    TPlaylistGUIOptions Escape;
    bool PlayingAfter;
  };
  const TCase cases[] = {
      {"break only", {plgoEscapeAutomationBreak}, true},
      {"stop only", {plgoEscapeAutomationStop}, false},
      {"both", {plgoEscapeAutomationBreak, plgoEscapeAutomationStop}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Takes both Escape options out before adding those of the case, so nothing carries over from
    // the pass before; the other options stay.
    fView->SetOptions((fView->Options() - TPlaylistGUIOptions{plgoEscapeAutomationBreak, plgoEscapeAutomationStop}) +
                      c.Escape);
    for (int i = 0; i < Control().GetCount(); ++i) Control().SetItemState(Control().GetItem(i), pisNormal);
    StartAutomation();
    ASSERT_TRUE(Control().IsPlaying());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(fView.get(), &escape);
    Play(100);
    EXPECT_EQ(Control().IsPlaying(), c.PlayingAfter);
    Control().AutomationStop();
    Control().SetAutomation(false);
    Play(100);
  }
}

TEST_F(PlaybackTreeMenuGui, NothingIsDroppedOntoOrIntoTheRowsThatMove) {
  OpenWithItems();
  Idle();
  // The container's row is selected and its child "x" would move along with it, so neither can be
  // the target. A null target, with no row given, is accepted.
  SelectRows({"box"});
  EXPECT_FALSE(fView->CanMoveSelectionTo(Row("box/x")));
  EXPECT_FALSE(fView->CanMoveSelectionTo(Row("box")));
  EXPECT_TRUE(fView->CanMoveSelectionTo(Row("c")));
  EXPECT_TRUE(fView->CanMoveSelectionTo(nullptr));
  EXPECT_THROW(fView->GetDragData(IPlaylistItem::IID), Exception);
  EXPECT_EQ(fView->GetDragDataLevel(Supports<ISerializableList>(fPlayout->GetPlaybackControl(0))), 0);
}

// Two neighbours nudged onto the gap row before the second of them stay where they are; they used
// to go to the end of the playlist.
TEST_F(PlaybackTreeMenuGui, AMoveOntoItsOwnPlaceChangesNothing) {
  Open();
  Control().Add(IndexItem("first", 5));
  Control().Add(IndexItem("a", 5));
  Control().Add(FixedItem("second"));
  Control().Add(IndexItem("third", 5));
  StartAutomation();
  fView->UpdateUnderrunRows();
  ASSERT_EQ(Rows(), (QStringList{"I first", "I a", "U second", "I second", "I third"}));
  SelectRows({"a", "second"});
  // The gap row lies between the two selected items, and the item after it is moving too. The next
  // item that stays is "third", so the two go before it, where they already are.
  fView->MoveSelection(&Top(2), dmOnNode);
  Idle();
  EXPECT_EQ(Titles(Ref<IPlaylist>(fPlayout->GetPlaybackControl(0))), (QStringList{"first", "a", "second", "third"}));
}

TEST_F(PlaybackTreeMenuGui, MovesGoBeforeTheFirstItemThatStaysAndRecycleWhereStillToPlay) {
  struct TCase {
    const char* Name;
    QStringList Selected;
    const char* Target;
    TDropMode Mode;
    QStringList Order;
    TPlaylistItemState StateOfMoved;
  };
  // Each pass starts with "a" and "b" played, "c" and "d" still to play. "a" put below "d" lands
  // behind items still to play and turns pisNormal; "b" put above "a" stays ahead of a played item
  // and keeps pisPlayed.
  const TCase cases[] = {
      {"a played item to the end", {"a"}, "d", dmBelow, {"b", "c", "d", "a"}, pisNormal},
      {"a played item within the history", {"b"}, "a", dmAbove, {"b", "a", "c", "d"}, pisPlayed},
      {"two items up", {"c", "d"}, "b", dmAbove, {"a", "c", "d", "b"}, pisNormal},
  };
  Open();
  // The players hold none of the items, so every one of them can be deleted.
  for (int i = 0; i < Control().GetPlayerCount(); ++i) Control().GetPlayer(i)->SetAutoLoadItemTypes({});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    {
      TUpdateGuard guard(Control());
      // From the last index down, so that a deletion doesn't shift the items still to be deleted.
      for (int i = Control().GetCount() - 1; i >= 0; --i) ASSERT_TRUE(Control().Delete(i));
      for (const char* title : {"a", "b", "c", "d"}) Control().Add(IndexItem(title, 5));
      Control().SetItemState(Control().GetItem(0), pisPlayed);
      Control().SetItemState(Control().GetItem(1), pisPlayed);
    }
    Idle();
    SelectRows(c.Selected);
    fView->MoveSelection(Row(c.Target), c.Mode);
    Idle();
    EXPECT_EQ(Titles(Ref<IPlaylist>(fPlayout->GetPlaybackControl(0))), c.Order);
    EXPECT_EQ(StateOfItem(c.Selected.front()), c.StateOfMoved);
  }
}

TEST_F(PlaybackTreeMenuGui, PastePrefersThePlaylistAndStreamsCopyNoFiles) {
  OpenWithItems();
  Idle();
  // The clipboard holds a playlist and a file list: the playlist is pasted.
  const Ref<IPlaylist> copied = CreatePlaylist(Ref<IInstanceData>(fPlayout));
  copied->Add(IndexItem("pasted", 5));
  const Ref<IStrings> files = MakeRef<TStringsAdapter>();
  files->Add(IndexWavPath(int(kRate), 5));
  ASSERT_TRUE(OpenAppClipboard());
  EmptyAppClipboard();
  SetClipboardText(RegisterClipboardFormatName(copied->GetClipboardFormatName()), copied->GetXML(true));
  SetClipboardFiles(files);
  CloseAppClipboard();
  // The focused row sets the place: the pasted item goes in before "b". One new row, and no second
  // one for the wave file, shows that the file list was left alone.
  fView->setCurrentIndex(fView->Model().IndexOf(Row("b")));
  fView->Paste();
  Idle();
  EXPECT_EQ(Rows(), (QStringList{"I a", "I pasted", "I b", "I box", "I c"}));

  // Streams have no file to copy: the file list is there and empty.
  const Ref<IStreamPlaylistItem> stream = CreateStreamPlaylistItem(Ref<IInstanceData>(fPlayout));
  stream->SetTitle("stream");
  stream->SetURL("http://127.0.0.1:1/live");
  Control().Add(Ref<IPlaylistItem>(stream));
  Idle();
  SelectRows({"stream"});
  fView->CopySelection();
  ASSERT_TRUE(OpenAppClipboard());
  EXPECT_TRUE(ClipboardHasFormat(RegisterClipboardFormatName(copied->GetClipboardFormatName())));
  EXPECT_TRUE(ClipboardHasFiles());
  EXPECT_EQ(GetClipboardFiles()->GetCount(), 0);
  CloseAppClipboard();
}

// The mixdown entries follow the station's Mixdown feature and what there is to mix down; the
// advertising update is offered once an advertising module registered it.
TEST_F(PlaybackTreeMenuGui, TheMixdownAndAdvertisingEntriesFollowTheFeaturesAndThePlaylist) {
  fMoreModuleClasses.push_back(&TMixdownGUIModule::ClassInfo());
  struct TCase {
    bool Feature;
    bool Items;
    bool Selection;
    bool Mixdown, MixdownSelection;
  };
  // The mixdown needs the feature and an item; the selection entry needs a selected row as well.
  // With the feature off both stay hidden, even with "a" selected.
  const TCase cases[] = {
      {true, true, true, true, true},      {true, true, false, true, false},
      {true, false, false, false, false},  {false, true, true, false, false},
      {false, false, false, false, false},
  };
  bool open = false;
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Feature << c.Items << c.Selection);
    // exchange returns the old value: false in the first pass, where the test framework has
    // already run SetUp, and true later, where the former instance has to go first. The
    // framework's own TearDown ends the last one.
    if (std::exchange(open, true)) {
      TearDown();
      SetUp();
    }
    // The instance reads its features when it is made, before any configuration is written.
    WriteTempFile("config/Trevalon.ini", c.Feature ? "" : "[EnabledFeatures]\r\nMixdown=off\r\n");
    Open();
    if (c.Items) Control().Add(IndexItem("a", 5));
    Idle();
    SelectRows(c.Selection ? QStringList{"a"} : QStringList{});
    fView->ItemMenuPopup();
    EXPECT_EQ(Shown("Mixdown..."), c.Mixdown);
    EXPECT_EQ(Shown("Mixdown selection"), c.MixdownSelection);
    EXPECT_FALSE(Shown("Update advertising"));
  }
  // The last case left the feature off and the playlist empty, so the entry that appears now
  // depends on neither of them. The menu has to pop up again to take notice of the class.
  fPlayout->GetFactory()->RegisterClass(IAdvertisingUpdater::IID,
                                        TDBAdvertisingUpdater::ClassInfo().CreateAdapter(), 0);
  fView->ItemMenuPopup();
  EXPECT_TRUE(Shown("Update advertising"));
}
