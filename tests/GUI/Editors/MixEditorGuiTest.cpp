/*
 * Exercises the mix editor window on two short items: editing, undo and redo, the ways of closing
 * it, zooming and the preview. Edits go straight into the caller's items, and the waveform editor
 * is then told that an operation ended, which records a step for undo. Cancelling therefore has to
 * write old values back, while OK and the close box leave the items as they are. Remote commands
 * are processed through the message queue, so those checks wait until it is idle.
 */
#include "ModalAnswer.h"
#include "TMixEditorTest.h"

#include "GUI/Editors/TMixEditorForm.h"
#include "GUI/Editors/TMultiWaveformEditor.h"
#include "modules/Playout/ISourceControl.h"

#include "Playlist/TDummyPlaylistItem.h"
#include "Classes/Instance/IRemoteController.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <memory>

class MixEditorGui : public TMixEditorTest {
protected:
  void SetUp() override {
    TMixEditorTest::SetUp();
    // A lasts 20 s and lets the next item start at 15 s; B starts playing at its own second 1.
    // Values gives "15 0 1" for this state.
    fA = Item("A", 20, {{ptStartNext, 15}});
    fB = Item("B", 20, {{ptCueIn, 1}});
    fForm = std::make_unique<TMixEditorForm>(nullptr, Instance());
    UseSilentPeaks(fForm->WaveformEditor());
    fForm->resize(900, 500);
  }
  // The window uses the instance, so it goes before the base class cleans up.
  void TearDown() override {
    fForm.reset();
    TMixEditorTest::TearDown();
  }

  // An edit as the waveform editor commits it: into the item, then the snapshot.
  void Edit(const Ref<IPlaylistItem>& iItem, TCuePositionType iType, TTimeValue iPosition) {
    iItem->SetCuePosition(iType, iPosition);
    fForm->WaveformEditor().OnAfterOperation();
  }
  // The order is A's Start Next, A's Fade Out, B's Cue In.
  QString Values() const {
    return QString("%1 %2 %3").arg(fA->GetCuePosition(ptStartNext)).arg(fA->GetCuePosition(ptFadeOut)).arg(fB->GetCuePosition(ptCueIn));
  }

  Ref<IPlaylistItem> fA;
  Ref<IPlaylistItem> fB;
  std::unique_ptr<TMixEditorForm> fForm;
};

// Cancel puts back the values the items had when the playlist was set, even those of edits undone
// and redone meanwhile; No keeps everything.
TEST_F(MixEditorGui, CancelRestoresTheValuesAtPlaylist) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    // The "No" round comes first and leaves "10 12 3" in the items, so the start values are set
    // again before the playlist is handed over, which is when the editor remembers them.
    fA->SetCuePosition(ptStartNext, 15);
    fA->SetCuePosition(ptFadeOut, 0);
    fB->SetCuePosition(ptCueIn, 1);
    fForm->SetPlaylist(Playlist({fA, fB}));
    fForm->show();
    Edit(fA, ptStartNext, 10);
    Edit(fB, ptCueIn, 3);
    // Undo takes back the latest edit alone: B returns from 3 to 1 while A keeps its 10.
    fForm->Undo();
    EXPECT_EQ(Values(), "10 0 1");
    fForm->Redo();
    EXPECT_EQ(Values(), "10 0 3");
    Edit(fA, ptFadeOut, 12);
    QString question;
    // The question is recorded here and compared after the click, as the answer runs inside
    // ButtonClick.
    AnswerNextModal([&](QWidget* iDialog) {
      question = DialogText(iDialog);
      ClickButton(iDialog, yes ? "Yes" : "No");
    });
    fForm->ButtonClick(tbCancel);
    EXPECT_EQ(question, "Discard all changes?");
    EXPECT_EQ(Values(), yes ? "15 0 1" : "10 12 3");
    // Answering No also leaves the window open, with the edits still in it.
    EXPECT_EQ(fForm->isVisible(), !yes);
    if (yes) {
      EXPECT_EQ(fForm->result(), QDialog::Rejected);
    }
    // The round answered with No leaves the window open, so it is hidden before the next one.
    fForm->hide();
  }
}

TEST_F(MixEditorGui, OKMarksTheItemsCustomizedOnlyAfterEdits) {
  for (const bool edited : {false, true}) {
    SCOPED_TRACE(edited ? "edited" : "unchanged");
    // The flags are cleared in both rounds, so a flag seen afterwards was set by OK.
    fA->SetCustomized(false);
    fB->SetCustomized(false);
    fForm->SetSetCustomizedFlag(true);
    fForm->SetPlaylist(Playlist({fA, fB}));
    fForm->show();
    if (edited) Edit(fA, ptStartNext, 14);
    fForm->ButtonClick(tbOK);
    EXPECT_EQ(fForm->result(), QDialog::Accepted);
    EXPECT_EQ(fA->GetCustomized(), edited);
    // B is marked although only A was edited, because a changed mix concerns both items.
    EXPECT_EQ(fB->GetCustomized(), edited);
    EXPECT_EQ(fForm->Playlist()->GetCount(), 0) << "a closed editor lets go of the items";
  }
}

TEST_F(MixEditorGui, TheCloseBoxKeepsTheEditsAndLetsGoOfTheItems) {
  fForm->SetPlaylist(Playlist({fA, fB}));
  fForm->show();
  Edit(fA, ptStartNext, 9);
  // No answer is prepared here: unlike Cancel, the close box is expected to ask nothing.
  fForm->close();
  EXPECT_FALSE(fForm->isVisible());
  EXPECT_EQ(fA->GetCuePosition(ptStartNext), 9);
  EXPECT_EQ(fForm->Playlist()->GetCount(), 0);
  EXPECT_TRUE(fForm->WaveformEditor().Info().empty());
}

TEST_F(MixEditorGui, OnlyCueableItemsAreShown) {
  // The dummy item has no cue positions and stands in the middle, so leaving it out must also keep
  // A and B in order.
  fForm->SetPlaylist(Playlist({fA, MakeRef<TDummyPlaylistItem>(Instance()), fB}));
  ASSERT_EQ(fForm->Playlist()->GetCount(), 2);
  EXPECT_EQ(fForm->Playlist()->GetItem(0), fA) << "the caller's items themselves";
  EXPECT_EQ(fForm->Playlist()->GetItem(1), fB);
  EXPECT_EQ(fForm->WaveformEditor().Info().size(), 2u);
}

TEST_F(MixEditorGui, UndoAndRedoFollowTheEdits) {
  fForm->SetPlaylist(Playlist({fA, fB}));
  EXPECT_FALSE(fForm->Toolbar().GetButton(tbUndo).isEnabled());
  Edit(fA, ptStartNext, 10);
  // A's Start Next has now gone from 15 to 10 to 8, two steps on the undo stack. One undo gives 10
  // and leaves one step to redo.
  Edit(fA, ptStartNext, 8);
  fForm->Undo();
  EXPECT_EQ(fA->GetCuePosition(ptStartNext), 10);
  EXPECT_EQ(fForm->RedoCount(), 1);
  EXPECT_TRUE(fForm->Toolbar().GetButton(tbRedo).isEnabled());
  Edit(fB, ptCueIn, 2);
  EXPECT_EQ(fForm->RedoCount(), 0) << "a new edit after an undo clears the redo stack";
  EXPECT_FALSE(fForm->Toolbar().GetButton(tbRedo).isEnabled());
  // The redo stack is empty, so this call must leave B's value at 2.
  fForm->Redo();
  EXPECT_EQ(fB->GetCuePosition(ptCueIn), 2);
  // Through the remote controller.
  fInstance->GetRemoteController()->ExecuteCommand("MIXEDITOR UNDO");
  // The command is carried out by way of messages, so the item may still hold the old value until
  // they are handled.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(fB->GetCuePosition(ptCueIn), 1);
  fInstance->GetRemoteController()->ExecuteCommand("MIXEDITOR UNDO");
  ASSERT_TRUE(WaitUntilMessagesIdle());
  // The second remote undo reaches back past the undone 8 to the first edit, from 10 to the
  // initial 15.
  EXPECT_EQ(fA->GetCuePosition(ptStartNext), 15);
  EXPECT_EQ(fForm->UndoCount(), 0);
  fInstance->GetRemoteController()->ExecuteCommand("MIXEDITOR UNDO");
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(fA->GetCuePosition(ptStartNext), 15) << "an empty stack does nothing";
}

TEST_F(MixEditorGui, ZoomToFirstMixPoint) {
  fForm->show();
  TMultiWaveformEditor& editor = fForm->WaveformEditor();
  const struct {
    const char* Name;
    std::vector<Ref<IPlaylistItem>> Items;
    // Left edge and visible length in seconds. With two overlapping items the view is 20 s long
    // and begins 10 s before the mix point: 100 gives 90 to 110, while 5 would give -5 and is held
    // at 0, so 0 to 20.
    double Left;
    double Range;
  } cases[] = {
      {"one item: nothing", {Item("A", 300)}, 0, 300},
      {"first end at 5 s: from 0", {Item("A", 300, {{ptStartNext, 5}}), Item("B", 300)}, 0, 20},
      {"first end at 100 s", {Item("A", 300, {{ptStartNext, 100}}), Item("B", 300)}, 90, 20},
      {"the first item ends after the playlist: nothing",
       {Item("A", 100, {{ptCueIn, 90}}), Item("B", 0)}, 0, 100},
  };
  for (const auto& example : cases) {
    SCOPED_TRACE(example.Name);
    const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
    for (const Ref<IPlaylistItem>& item : example.Items) playlist->Add(item);
    fForm->SetPlaylist(playlist);
    fForm->ZoomToFirstMixPoint();
    EXPECT_NEAR(editor.PixelToTime(0), example.Left, 0.05);
    // The right edge is converted as well, because the left one alone would not reveal a wrong
    // zoom factor.
    EXPECT_NEAR(editor.PixelToTime(editor.TotalWidth()), example.Left + example.Range, 0.05);
  }
}

// The preview plays the sequence on the "MixEditor" device; a jump back from before the second
// item's start goes to the start.
TEST_F(MixEditorGui, ThePreviewPlaysAndJumps) {
  fForm->SetPlaylist(Playlist({fA, fB}));
  fForm->show();
  fForm->PlayFrom(5);
  // An assertion that ends the test, as the lines below use the source control without checking it
  // again.
  ASSERT_TRUE(fForm->SourceControl());
  EXPECT_EQ(fForm->SourceControl()->GetState(), scsPlaying);
  EXPECT_NEAR(fForm->SourceControl()->GetPosition(), 5, 0.01);
  // At 5 s the preview is still within A, ahead of B's start at 15 s, so the target is 0.
  fForm->ButtonClick(tbJumpPrevious);
  EXPECT_NEAR(fForm->SourceControl()->GetPosition(), 0, 0.01);
  fForm->ButtonClick(tbJumpNext);
  // B's Cue In lies at A's Start Next (15 s): 3 s before it.
  EXPECT_NEAR(fForm->SourceControl()->GetPosition(), 12, 0.01);
  fForm->ButtonClick(tbPause);
  EXPECT_EQ(fForm->SourceControl()->GetState(), scsPaused);
  // Hiding is enough to release the preview; the window itself lives on until TearDown.
  fForm->hide();
  EXPECT_FALSE(fForm->SourceControl()) << "hidden, the window has no preview";
}
