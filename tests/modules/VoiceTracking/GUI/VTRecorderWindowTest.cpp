/*
 * Drives the voice track recorder's window through action numbers, faders and remote commands, and
 * checks what the window then shows and keeps. A test mostly opens the form with an item for slot
 * A, slot B or both, records through the helpers of the base fixture, and reads the takes or the
 * state of the controls. Action 7 ends a recording and keeps it as a take; action 8 ends it and
 * drops it. Since a second recorder is refused while one exists, a test that opens several must
 * destroy each before the next.
 */
#include "ModalAnswer.h"
#include "TVTRecorderTest.h"

#include "modules/Playout/ISourceControl.h"

#include "Playlist/IEnvelope.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/Exception.h"
#include "Classes/Instance/IRemoteController.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

class VTRecorderGui : public TVTRecorderTest {
protected:
  // The points of the envelope with the tag, as "position:level".
  static QString TaggedPoints(IEnvelope& iEnvelope, const QString& iTag) {
    // Points with another tag are skipped and the rest keep the envelope's order, so an envelope
    // without a matching point gives an empty string.
    QStringList points;
    for (int i = 0; i < iEnvelope.GetCount(); ++i)
      if (iEnvelope.GetItem(i)->GetTag() == iTag)
        points << QStringLiteral("%1:%2").arg(iEnvelope.GetItem(i)->GetPosition()).arg(iEnvelope.GetItem(i)->GetValue());
    return points.join(' ');
  }
  // The command goes by way of the remote controller instead of calling the form, and Deliver
  // follows so that its effects are there when the caller checks the form.
  void Command(const QString& iCommand) {
    fInstance->GetRemoteController()->ExecuteCommand(iCommand);
    Deliver();
  }
};

TEST_F(VTRecorderGui, OnlyOneRecorderAtATime) {
  const Ref<IPlaylistItem> a = Item("A", 20);
  // The forms are held by raw pointers and deleted by hand, because deletion is what frees the
  // place: ActiveVTRecorder gives null after it and the next creation succeeds.
  TVTRecorderForm* first = CreateVTRecorder(nullptr, Instance(), a, nullptr);
  EXPECT_EQ(ActiveVTRecorder(), first);
  try {
    CreateVTRecorder(nullptr, Instance(), a, nullptr);
    ADD_FAILURE() << "a second recorder opened";
  } catch (const EMessage& iError) {
    EXPECT_STREQ(iError.what(), "Voice tracking is already active, please close all dialogs first.");
  }
  delete first;
  EXPECT_EQ(ActiveVTRecorder(), nullptr);
  TVTRecorderForm* second = CreateVTRecorder(nullptr, Instance(), a, nullptr);
  EXPECT_EQ(ActiveVTRecorder(), second);
  delete second;
}

// Only a slot whose item plays has working controls: a missing item, one that is not cueable and one
// whose player cannot be built (said in a message) leave the slot without a player.
TEST_F(VTRecorderGui, TheControlsFollowTheItemsThereAre) {
  // kBroken is a file item whose file does not exist and kNotCueable a dummy item; both reach the
  // recorder as real items, unlike kNone, which passes null.
  enum TKind { kNone, kFile, kNotCueable, kBroken };
  struct TCase {
    const char* Name;
    TKind A;
    bool B;
    QString Message;
  };
  const TCase cases[] = {
      {"both", kFile, true, {}},
      {"no A", kNone, true, {}},
      {"no B", kFile, false, {}},
      {"A not cueable", kNotCueable, true, {}},
      {"A cannot be played", kBroken, true, "Error opening "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Ref<IPlaylistItem> a;
    if (c.A == kFile) a = Item("A", 20);
    if (c.A == kNotCueable) a = CreateDummyPlaylistItem(Instance());
    if (c.A == kBroken) {
      a = Item("A", 20);
      a->AsFile()->SetFilename(TempPath("missing.wav"));
    }
    QString message;
    // The answer is set up before Open because the message comes while the recorder is being
    // opened; set up later, nothing would press OK.
    if (!c.Message.isEmpty())
      AnswerNextModal([&](QWidget* iDialog) {
        message = DialogText(iDialog);
        ClickButton(iDialog, "OK");
      });
    TVTRecorderForm& form = Open(a, c.B ? Item("B", 20) : nullptr);
    EXPECT_TRUE(message.startsWith(c.Message)) << message.toStdString();
    const bool hasA = c.A == kFile;
    EXPECT_EQ(bool(form.Player(slotA)), hasA);
    EXPECT_EQ(form.tbVolumeA->isEnabled(), hasA);
    EXPECT_EQ(form.btnPlayerAStart->isEnabled(), hasA);
    EXPECT_EQ(form.btnPlayerBStart->isEnabled(), c.B);
    EXPECT_EQ(form.btnPlayerBStop->isEnabled(), c.B);
    // A 20 s item is cued 10 s before its end, so A counts down from 10 seconds while B counts up
    // from 0; a slot without a player shows no time.
    EXPECT_EQ(form.pnlPlayerATime->text(), hasA ? "- 0:10.0" : "");
    EXPECT_EQ(form.pnlPlayerBTime->text(), c.B ? "+ 0:00.0" : "");
    // Recording needs neither item, while SAVE needs a take, and none exists yet.
    EXPECT_TRUE(form.btnRecordStart->isEnabled());
    EXPECT_FALSE(form.btnRecordStop->isEnabled());
    EXPECT_FALSE(form.btnSave->isEnabled());
    // Recording starts A with it where there is one; A cannot be started again meanwhile.
    StartRecording(form);
    EXPECT_TRUE(form.IsRecording());
    EXPECT_EQ(TVTRecorderForm::IsButtonActive(*form.btnRecordStart), hasA);
    EXPECT_FALSE(form.btnPlayerAStart->isEnabled());
    // CANCEL is locked while a recording runs and comes back once action 8 has ended it.
    EXPECT_FALSE(form.btnCancel->isEnabled());
    EXPECT_EQ(form.pnlMicTime->text(), "0:00.0");
    form.DoAction(8);
    EXPECT_FALSE(form.IsRecording());
    EXPECT_TRUE(form.btnCancel->isEnabled());
    fForm.reset();
  }
}

TEST_F(VTRecorderGui, ItemAIsCuedThePrerollBeforeItsEndButNotBeforeItsCueIn) {
  struct TCase {
    double Duration, CueIn, Position;
  };
  // The position is the later of duration minus 10 s and Cue In: 30 s gives 20; 8 s would give -2,
  // so Cue In 1 wins; 11 s would give 1, so Cue In 2 wins.
  for (const TCase& c : {TCase{30, 0, 20}, TCase{8, 1, 1}, TCase{11, 2, 2}}) {
    TVTRecorderForm& form = Open(Item("A", c.Duration, {{ptCueIn, c.CueIn}}), nullptr);
    EXPECT_DOUBLE_EQ(form.Player(slotA)->GetPosition(), c.Position) << c.Duration;
    fForm.reset();
  }
}

TEST_F(VTRecorderGui, VolumeCommandsSetTheFaderWithinItsRange) {
  struct TCase {
    const char* Command;
    TVTSlot Slot;
    float Level;
    int Fader;
    QStringList Messages;
  };
  // The rows share one form, so a refused command expects the level of the row before: 3/0 and
  // player C leave A at -200 and send no message. Levels are held between -200 and 0 dB. The fader
  // runs from 0 at the top to 100, and the rows fit 2.5 steps per dB: -6.5 dB is 16.25, shown as
  // 16. The 1/2 lands in the middle of the fader, step 50, which is -20 dB.
  const TCase cases[] = {
      {"VT PLAYER A VOLUME -6.5", slotA, -6.5f, 16, {"A -6.5 REMOTE"}},
      {"VT PLAYER B VOLUME 1/2", slotB, -20.0f, 50, {"B -20 REMOTE"}},
      {"VT PLAYER A VOLUME 60", slotA, 0.0f, 0, {"A 0 REMOTE"}},
      {"VT PLAYER A VOLUME -300", slotA, -200.0f, 100, {"A -200 REMOTE"}},
      {"VT PLAYER A VOLUME 3/0", slotA, -200.0f, 100, {}},
      {"VT PLAYER C VOLUME -9", slotA, -200.0f, 100, {}},
      {"XVT PLAYER B VOLUME -1", slotB, -1.0f, 3, {"B -1 REMOTE"}},
  };
  TVTRecorderForm& form = Open(Item("A", 20), Item("B", 20));
  // Both faders start away from the first rows' targets, and the messages of these two commands
  // are fetched and dropped so that the first row sees only its own.
  Command("VT PLAYER A VOLUME -3");
  Command("VT PLAYER B VOLUME -3");
  VolumeMessages();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Command);
    Command(c.Command);
    EXPECT_FLOAT_EQ(form.SlotVolume(c.Slot), c.Level);
    EXPECT_EQ((c.Slot == slotA ? form.tbVolumeA : form.tbVolumeB)->value(), c.Fader);
    EXPECT_FLOAT_EQ(form.Player(c.Slot)->GetVolume(), c.Level);
    EXPECT_EQ(VolumeMessages(), c.Messages);
  }
  // The operator's fader: the top is 0 dB, and the move says so once.
  form.tbVolumeB->setValue(0);
  EXPECT_EQ(VolumeMessages(), QStringList{"B 0 GUI"});
}

TEST_F(VTRecorderGui, ATakeDipsAUnderTheVoiceAndStartsTheVoiceAtAsPosition) {
  const Ref<IPlaylistItem> a = Item("A", 20);
  TVTRecorderForm& form = Open(a, Item("B", 20));
  // Set before the recording, so the dip belongs to the take from its start instead of being a
  // move within it.
  form.SetSlotVolume(slotA, QStringLiteral("REMOTE"), -10);
  StartRecording(form);
  Record(500);
  form.DoAction(7);
  Deliver();
  ASSERT_EQ(form.Takes().size(), 1u);
  const TVTTake& take = *form.Takes()[0];
  EXPECT_EQ(take.TakeNo, 1);
  ASSERT_TRUE(take.ItemA);
  // A was cued at 10 and started with the recording, so the voice begins at that position and the
  // take's A hands over there.
  EXPECT_DOUBLE_EQ(take.ItemA->GetCuePosition(ptStartNext), 10);
  // 0 dB at the start, the fader's level 10 ms later and at A's end; the captured run collapsed.
  EXPECT_EQ(TaggedPoints(*take.ItemA->GetVolumeEnvelope(), "VT_END"), "10:0 10.01:-10 20:-10");
  EXPECT_EQ(take.ItemMic->GetFilename().left(16), "ram:VoiceTrack-{");
  EXPECT_EQ(take.ItemMic->GetItemType(), pitVoice);
  // The half second recorded up to the stop and the recorder's prebuffer of 20 ms, whether or not
  // its reader had kept up with the microphone.
  EXPECT_NEAR(take.ItemMic->GetDuration(), 0.52, 1e-6);
  // Without fired carts the item that goes between A and B is the voice item itself, not a
  // container.
  EXPECT_EQ(take.ItemVT.Get(), static_cast<IPlaylistItem*>(take.ItemMic.Get()));
  // The take works on a copy: the item handed to the recorder has no Start Next afterwards.
  EXPECT_EQ(a->GetCuePosition(ptStartNext), 0);
  // Player A is cued again for the next take; EDIT and SAVE work on the new take.
  EXPECT_DOUBLE_EQ(form.Player(slotA)->GetPosition(), 10);
  EXPECT_TRUE(form.btnSave->isEnabled());
  EXPECT_TRUE(form.btnEdit->isEnabled());
}

TEST_F(VTRecorderGui, AFaderAtUnityAddsNoPointsToA) {
  TVTRecorderForm& form = Open(Item("A", 20), nullptr);
  StartRecording(form);
  Record(300);
  form.DoAction(7);
  Deliver();
  ASSERT_EQ(form.Takes().size(), 1u);
  // No volume was set, so A stayed at the 0 dB the recorder opens with; such a level changes
  // nothing in A and leaves no point behind.
  EXPECT_EQ(TaggedPoints(*form.Takes()[0]->ItemA->GetVolumeEnvelope(), "VT_END"), "");
}

TEST_F(VTRecorderGui, BStartsOnceDuringARecordingAndTheVoiceStartsItThere) {
  TVTRecorderForm& form = Open(nullptr, Item("B", 20));
  StartRecording(form);
  Record(300);
  form.DoAction(3);
  Record(200);
  // This second start comes at 0.5 s and must not move the mark of 0.3 s, and neither it nor
  // actions 4 and 5 may stop the playing B.
  form.DoAction(3);
  form.DoAction(4);
  form.DoAction(5);
  Deliver();
  EXPECT_EQ(form.Player(slotB)->GetState(), scsPlaying);
  form.DoAction(7);
  Deliver();
  ASSERT_EQ(form.Takes().size(), 1u);
  const TVTTake& take = *form.Takes()[0];
  EXPECT_FALSE(take.ItemA);
  EXPECT_DOUBLE_EQ(take.ItemVT->GetCuePosition(ptStartNext), 0.3);
}

TEST_F(VTRecorderGui, TakesAreNumberedAndACancelledRecordingUsesNoNumber) {
  TVTRecorderForm& form = Open(Item("A", 20), Item("B", 20));
  // One kept and one dropped recording come first; the third, kept again, then gets number 2 and
  // not 3.
  for (const int action : {7, 8}) {
    StartRecording(form);
    Record(200);
    form.DoAction(action);
  }
  StartRecording(form);
  Record(200);
  form.DoAction(7);
  Deliver();
  ASSERT_EQ(form.Takes().size(), 2u);
  EXPECT_EQ(form.Takes()[0]->TakeNo, 1);
  EXPECT_EQ(form.Takes()[1]->TakeNo, 2);
  EXPECT_EQ(form.vstTakes->topLevelItemCount(), 2);
}

// SAVE, CANCEL and the window's frame in the modal loop of the front end "vt": a question only where
// takes would be lost, and No keeps the window with its takes, also at the frame.
TEST_F(VTRecorderGui, SaveCancelAndTheFrameAskOnlyWhenTakesWouldBeLost) {
  enum TOperation { opSave, opCancel, opFrame };
  const QString use = "Use Take 2 and save? This will discard all other takes.";
  const QString discard = "Cancel Voice Tracking? This will discard all recorded takes.";
  struct TCase {
    const char* Name;
    int Takes;
    TOperation Operation;
    QString Answer;
    QString Question;
    int Result;  // -1: still open
  };
  // Saving the only take asks nothing; with two it asks, because take 1 would be dropped. The
  // newest take is the one offered, so the question names take 2.
  const TCase cases[] = {
      {"save the only take", 1, opSave, {}, {}, QDialog::Accepted},
      {"save one of two", 2, opSave, "Yes", use, QDialog::Accepted},
      {"keep recording", 2, opSave, "No", use, -1},
      {"cancel without takes", 0, opCancel, {}, {}, QDialog::Rejected},
      {"cancel with a take", 1, opCancel, "Yes", discard, QDialog::Rejected},
      {"keep the take", 1, opCancel, "No", discard, -1},
      {"the frame without takes", 0, opFrame, {}, {}, QDialog::Rejected},
      {"the frame, No", 1, opFrame, "No", discard, -1},
      {"the frame, Yes", 1, opFrame, "Yes", discard, QDialog::Rejected},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TVTRecorderForm& form = Open(Item("A", 20), Item("B", 20));
    for (int i = 0; i < c.Takes; ++i) {
      StartRecording(form);
      Record(200);
      form.DoAction(7);
    }
    bool succeeded = false;
    form.fOnSuccess = [&succeeded](TVTRecorderForm&) { return succeeded = true; };
    QString question;
    if (!c.Answer.isEmpty())
      AnswerNextModal([&](QWidget* iDialog) {
        question = DialogText(iDialog);
        ClickButton(iDialog, c.Answer);
      });
    bool stillOpen = false;
    // exec() blocks, so the operation is queued first and runs inside its event loop, as a click
    // would.
    QTimer::singleShot(0, &form, [&form, &c, &stillOpen] {
      if (c.Operation == opSave)
        form.Save();
      else if (c.Operation == opCancel)
        form.Cancel();
      else
        form.close();
      // The operation returns once its question is answered. After No the form is still visible
      // and exec() would go on waiting, so the test ends the loop itself; the qualified call goes
      // straight to QDialog, past an override in the form, and so asks nothing again.
      stillOpen = form.isVisible();
      if (stillOpen) form.QDialog::done(-1);
    });
    const int result = form.exec();
    EXPECT_EQ(question, c.Question);
    EXPECT_EQ(stillOpen ? -1 : result, c.Result);
    // The takes stay in the form whether it was saved, cancelled or kept open, so they can still
    // be read after exec().
    EXPECT_EQ(int(form.Takes().size()), c.Takes);
    EXPECT_EQ(succeeded, c.Result == QDialog::Accepted);
    if (succeeded) {
      EXPECT_EQ(form.fFinalItemMic.Get(), form.Takes().back()->ItemMic.Get());
      EXPECT_EQ(form.fFinalItemMic->GetTitle(), form.edTitle->text());
    }
    fForm.reset();
  }
}
