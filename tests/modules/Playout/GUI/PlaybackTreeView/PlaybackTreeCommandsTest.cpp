/*
 * Sends text commands through the playout's remote controller and checks what they do to the tree
 * view, its playlist and the players. The table tests share one running playout: each case first
 * refills the playlist, then sets the focus or the selection, sends its command and compares the
 * result. Options of the view outlive a refill, so the test that changes one puts it back itself.
 * Where a command would open a window, a callback of the view records the request instead.
 */
#include "TPlaybackTreeViewTest.h"

#include "modules/Playout/IPlaylistPlayerControl.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/InstanceConfigKeys.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QApplication>

#include <gtest/gtest.h>

// Text commands reach the view from the remote controller, as every command source sends them.
class PlaybackTreeCommandsGui : public PlaybackTreeViewGui {
protected:
  // Two playlists; the view shows the first: "a", "b", "box" holding "x" and "y", "c".
  void OpenTwoPlaylists() {
    // Written before Open, so that the playout starts with the feature off; the last case of the
    // first test relies on that.
    WriteTempFile("config/Trevalon.ini", "[EnabledFeatures]\r\nExtraPFL=off\r\n");
    Open([](IConfiguration& ioConfig) {
      ioConfig.WriteInteger(kInstanceCategory, QStringLiteral("General"), QStringLiteral("PlaylistCount"), 2);
    });
    // The players load only what the commands give them.
    for (int i = 0; i < Control().GetPlayerCount(); ++i) Control().GetPlayer(i)->SetAutoLoadItemTypes({});
  }
  // Brings the playlist back to a known content. The players are closed first, so no item is still
  // loaded when it is deleted, and deleting from the end keeps the remaining indexes valid.
  void Refill() {
    for (int i = 0; i < Control().GetPlayerCount(); ++i) Control().GetPlayer(i)->Close();
    Idle();
    TUpdateGuard guard(Control());
    for (int i = Control().GetCount() - 1; i >= 0; --i) EXPECT_TRUE(Control().Delete(i));
    for (const char* title : {"a", "b"}) Control().Add(IndexItem(title, 5));
    Control().Add(Container("box", {"x", "y"}));
    Control().Add(IndexItem("c", 5));
  }
  // Idle lets the command and what it queues run before the caller checks.
  void Send(const QString& iCommand) {
    fPlayout->GetRemoteController()->ExecuteCommand(iCommand);
    Idle();
  }
};

TEST_F(PlaybackTreeCommandsGui, CommandsActOnTheirOwnPlaylistWithExactWordsAndWithinBounds) {
  struct TCase {
    const char* Name;
    const char* Focus;  // "" for no focus
    const char* Command;
    QStringList Rows;
    const char* FocusAfter;
    bool ScrollIntoView;     // the option afterwards (on at the start)
    QStringList Loaded;      // the titles in the players
  };
  const QStringList unchanged{"I a", "I b", "I box", "I c"};
  const QStringList empty{"", ""};
  // Command words must match in case while option keys need not. CURSOR steps across levels, from
  // box/x up to box and from box/y down to c, and without a focus goes to the last row. MOVE keeps
  // within the item's own list; Rows lists the top level only, so the move inside box reads as
  // unchanged. Players count from 1, so with two players 0 and 12 load nothing, and words after
  // LOAD are ignored.
  const TCase cases[] = {
      {"for another playlist", "b", "PLAYLIST 2 MOVE UP", unchanged, "b", true, empty},
      {"move up", "b", "PLAYLIST 1 MOVE UP", {"I b", "I a", "I box", "I c"}, "b", true, empty},
      {"command words in lower case", "b", "PLAYLIST 1 move up", unchanged, "b", true, empty},
      {"move down from the last", "c", "PLAYLIST 1 MOVE DOWN", unchanged, "c", true, empty},
      {"move down inside a container", "box/x", "PLAYLIST 1 MOVE DOWN", unchanged, "x", true, empty},
      {"move up from the first", "a", "PLAYLIST 1 MOVE UP", unchanged, "a", true, empty},
      {"move next from the first", "a", "PLAYLIST 1 MOVE NEXT", unchanged, "a", true, empty},
      {"cursor up on the first", "a", "PLAYLIST 1 CURSOR UP", unchanged, "a", true, empty},
      {"cursor up without focus", "", "PLAYLIST 1 CURSOR UP", unchanged, "c", true, empty},
      {"cursor up from a first child", "box/x", "PLAYLIST 1 CURSOR UP", unchanged, "box", true, empty},
      {"cursor down from a last child", "box/y", "PLAYLIST 1 CURSOR DOWN", unchanged, "c", true, empty},
      {"cursor down on the last", "c", "PLAYLIST 1 CURSOR DOWN", unchanged, "c", true, empty},
      {"option key in any case", "a", "PLAYLIST 1 GUIOPTION scrollintoview OFF", unchanged, "a", false, empty},
      {"unknown option", "a", "PLAYLIST 1 GUIOPTION NoSuchOption OFF", unchanged, "a", true, empty},
      {"option command in lower case", "a", "PLAYLIST 1 guioption ScrollIntoView OFF", unchanged, "a", true, empty},
      {"player 0", "a", "PLAYER 1-0 LOAD", unchanged, "a", true, empty},
      {"player 12", "a", "PLAYER 1-12 LOAD", unchanged, "a", true, empty},
      {"player 2 with words after", "b", "PLAYER 1-2 LOAD now", unchanged, "b", true, {"", "b"}},
      {"extra PFL without the feature", "a", "PLAYLIST 1 EXTRAPFL ON", unchanged, "a", true, empty},
  };
  OpenTwoPlaylists();
  // The expected lists hold one title per player, and the case for player 2 needs that player.
  ASSERT_EQ(Control().GetPlayerCount(), 2);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Refill();
    // The view is shared by the cases, so a case that turned the option off must not leave it off
    // for the next.
    fView->SetOptions([&] {
      TPlaylistGUIOptions options = fView->Options();
      options.Include(plgoScrollIntoView);
      return options;
    }());
    // The view needs its refilled rows before Row can find the one to focus.
    Idle();
    fView->setCurrentIndex(QModelIndex());
    if (*c.Focus) {
      ASSERT_TRUE(Row(c.Focus));
      fView->setCurrentIndex(fView->Model().IndexOf(Row(c.Focus)));
    }
    // Marks where the log stands, so that only lines written from here on are searched.
    const int logged = LogLines().size();
    Send(c.Command);
    EXPECT_EQ(Rows(), c.Rows);
    EXPECT_EQ(Focused(), c.FocusAfter);
    EXPECT_EQ(fView->Options().Contains(plgoScrollIntoView), c.ScrollIntoView);
    QStringList loaded;
    for (int i = 0; i < Control().GetPlayerCount(); ++i)
      loaded << (Control().GetPlayer(i)->GetItem() ? Control().GetPlayer(i)->GetItem()->GetTitle() : QString());
    EXPECT_EQ(loaded, c.Loaded);
    // A command that falls through to nothing leaves no word of the view's in the log.
    for (const QString& line : LogLines().mid(logged)) EXPECT_FALSE(line.contains("Playlist 1:")) << line.toStdString();
  }
}

// The file commands open a dialog: from a remote only while someone works the window.
TEST_F(PlaybackTreeCommandsGui, AFileCommandFromARemoteGoesOnOnlyWhileTheWindowIsActive) {
  OpenTwoPlaylists();
  QStringList asked;
  fView->OnPlaylistContentCommand = [&](TPlaylistContentCommand iCommand) {
    asked << TEnum<TPlaylistContentCommand>::ToKey(iCommand);
  };
  QApplication::setActiveWindow(nullptr);
  ASSERT_FALSE(fView->isActiveWindow());
  Send("PLAYLIST 1 SAVE");
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_TRUE(LogLines().join('\n').contains("\"PLAYLIST 1 SAVE\" ignored"));
  QApplication::setActiveWindow(fView.get());
  ASSERT_TRUE(fView->isActiveWindow());
  for (const char* command : {"PLAYLIST 1 LOAD", "PLAYLIST 1 INSERT", "PLAYLIST 1 APPEND", "PLAYLIST 1 SAVE"})
    Send(command);
  // LOAD arrives as Open and SAVE as SaveAs; the list also proves that each command asked exactly
  // once and in order.
  EXPECT_EQ(asked, (QStringList{"Open", "Insert", "Append", "SaveAs"}));
}

// Each command word reaches its operation on the selection or the focused item.
TEST_F(PlaybackTreeCommandsGui, CommandWordsReachTheirOperations) {
  struct TCase {
    const char* Command;
    QStringList Selected;  // the focus on the first
    const char* After;     // the top-level items: title, state (N normal, P played, S skipped), L linked
    const char* Asked;     // what the view asked its window for
  };
  // Each case starts with a normal, b played and c normal. SKIPTOHERE on box skips what comes
  // before it, including the played b, so aN bP becomes aS bS. MARKASPLAYED gives the skipped
  // state, not the played one. LINK/UNLINK flips each item by itself: a starts linked and loses
  // the link while b gains it. MIXEDITOR NEXT on box/x stays in the container and pairs x with y.
  const TCase cases[] = {
      {"PLAYLIST 1 MARKASPLAYED", {"a", "c"}, "aS bP box cS", ""},
      {"PLAYLIST 1 RECYCLE", {"b"}, "aN bN box cN", ""},
      {"PLAYLIST 1 RECYCLE ALL", {}, "aN bN box cN", ""},
      {"PLAYLIST 1 SKIPTOHERE", {"box"}, "aS bS box cN", ""},
      {"PLAYLIST 1 RECYCLEFROMHERE", {"b"}, "aN bN box cN", ""},
      {"PLAYLIST 1 LINK", {"a", "c"}, "aNL bP box cNL", ""},
      {"PLAYLIST 1 UNLINK", {"a", "b"}, "aN bP box cN", ""},
      {"PLAYLIST 1 LINK/UNLINK", {"a", "b"}, "aN bPL box cN", ""},
      {"PLAYLIST 1 DELETE", {"b", "c"}, "aN box", ""},
      {"PLAYLIST 1 EDIT", {"c"}, "aN bP box cN", "edit"},
      {"PLAYLIST 1 MIXEDITOR SELECTION", {"a", "box/x"}, "aN bP box cN", "mix a,x"},
      {"PLAYLIST 1 MIXEDITOR PREVIOUS", {"box"}, "aN bP box cN", "mix b,box zoomed"},
      {"PLAYLIST 1 MIXEDITOR NEXT", {"box/x"}, "aN bP box cN", "mix x,y zoomed"},
  };
  OpenTwoPlaylists();
  QStringList asked;
  fView->OnEditItem = [&] { asked << "edit"; };
  fView->OnMixEditor = [&](const Ref<IPlaylist>& iItems, bool iZoom) {
    asked << "mix " + Titles(iItems).join(',') + (iZoom ? " zoomed" : "");
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Command);
    Refill();
    // "a" is linked and "b" played before the commands that undo those.
    const bool undoes = QString(c.Command).contains("UNLINK");
    // The search for "UNLINK" also matches "LINK/UNLINK", so that case starts with a linked too.
    Control().GetItem(0)->SetOptions(undoes ? TPlaylistItemOptions{pioLinked} : TPlaylistItemOptions{});
    Control().SetItemState(Control().GetItem(1), pisPlayed);
    Idle();
    SelectRows(c.Selected);
    asked.clear();
    Send(c.Command);
    QStringList after;
    for (int i = 0; i < Control().GetCount(); ++i) {
      const Ref<IPlaylistItem> item = Control().GetItem(i);
      QString row = item->GetTitle();
      if (!Supports<IContainerLikePlaylistItem>(item)) {
        // The letter is picked by the state's numeric value, so the string has to follow the order
        // of the enumeration.
        row += QString("NPSY").at(int(Control().GetMetadata(i)->GetState()));
        if (item->GetOptions().Contains(pioLinked)) row += 'L';
      }
      after << row;
    }
    EXPECT_EQ(after.join(' '), c.After);
    EXPECT_EQ(asked.join(';'), c.Asked);
  }
}
