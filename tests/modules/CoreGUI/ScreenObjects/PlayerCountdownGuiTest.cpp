/*
 * Checks which time the countdown window shows and when it shows none. Players are started on the
 * playlist and moved on by play time, then windows with different settings read the same players,
 * so the texts can be worked out from the cue positions and the time played. Values are cut to
 * whole seconds. The later tests hold the defaults of a new window against those of a loaded one,
 * and cover the dialog that edits type, options and formats.
 */
#include "TPlayoutScreenObjectTest.h"

#include "modules/CoreGUI/ScreenObjects/TPlayerCountdownToolWindowConfigForm.h"
#include "modules/CoreGUI/ScreenObjects/TPlayerCountdownToolWindowForm.h"

#include "modules/Playout/IPlaylistPlayerControl.h"
#include "GUI/Config/TConfigFormClass.h"

#include "Playlist/IPlaylistItem.h"
#include "Classes/Formats/IConfigValues.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

#include <memory>

#include <gtest/gtest.h>

// Two players of the first playlist on air: A (20 s, outro at 10 s) started first and 4.5 s in, B
// (10 s, no outro) started last and 1.5 s in.
class PlayerCountdownGui : public TPlayoutScreenObjectTest {
protected:
  void StartTwoPlayers() {
    StartScreenObjects();
    const Ref<IPlaylistItem> a = IndexItem("A", 20);
    a->SetCuePosition(ptOutro, 10);
    Control().Add(a);
    Control().Add(IndexItem("B", 10));
    Play(100);
    Control().GetPlayer(0)->Start();
    PlayAndServe(3000);
    Control().GetPlayer(1)->Start();
    PlayAndServe(1500);
    ASSERT_EQ(fPlayout->GetActivePlayers().size(), 2u);
  }
  // A new window is made for each call and asked directly, so no timer or UpdateTime is needed.
  QString Shown(const QStringList& iValues) {
    auto* window = Create<TPlayerCountdownToolWindowForm>("PlayerCountdown", iValues);
    return window->GetTimeText();
  }
};

TEST_F(PlayerCountdownGui, WithoutAPlayerOnAirTheWindowIsEmptyAndHidesOnlyWithAutoHide) {
  StartScreenObjects();
  QWidget host;
  for (const bool autoHide : {true, false}) {
    SCOPED_TRACE(autoHide);
    auto* window = Create<TPlayerCountdownToolWindowForm>("PlayerCountdown",
                                                          {autoHide ? "AutoHide=on" : "AutoHide=off"});
    // As a child of a host that is never shown, the window opens nothing on screen. isHidden still
    // tells an explicit hide from a parent that is not visible, which isVisible would not.
    window->setParent(&host);
    window->SetActive(true);
    window->show();
    window->UpdateTime();
    EXPECT_EQ(window->Text(), "");
    EXPECT_EQ(window->isHidden(), autoHide);
    // Qt deletes the children of a destroyed widget, so the window must leave the host before the
    // host goes out of scope.
    window->setParent(nullptr);
  }
}

TEST_F(PlayerCountdownGui, TheLargestValueOfThePlayersOnAirOrOfTheLastStartedOneShows) {
  StartTwoPlayers();
  struct TCase {
    QStringList Values;
    QString Text;
  };
  // A has 20 - 4.5 = 15.5 s left and B 10 - 1.5 = 8.5 s: the larger gives 0:15, the last started
  // 0:08. To the outro A has 10 - 4.5 = 5.5 s, shown as 0:05.
  const TCase cases[] = {
      {{"CountdownType=Remain"}, "0:15"},
      {{"CountdownType=Remain", "OnlyMostRecentPlayer=on"}, "0:08"},
      {{"CountdownType=Elapsed"}, "0:04"},
      {{"CountdownType=Elapsed", "OnlyMostRecentPlayer=on"}, "0:01"},
      {{"CountdownType=Duration"}, "0:20"},
      {{"CountdownType=Duration", "TimeFormat=hh:nn:ss"}, "0:00:20"},
      {{"CountdownType=oUtRo"}, "0:05"},
      // B has no outro: zero time.
      {{"CountdownType=OUTRO", "OnlyMostRecentPlayer=on"}, "0:00"},
      // The text format is not applied.
      {{"CountdownType=Remain", "TextFormat=- %s -"}, "0:15"},
      // Neither item has a ramp ahead.
      {{"CountdownType=Ramp"}, ""},
      // An unknown type keeps the remaining time.
      {{"CountdownType=Backwards"}, "0:15"},
  };
  for (const TCase& example : cases) {
    SCOPED_TRACE(example.Values.join(' ').toStdString());
    EXPECT_EQ(Shown(example.Values), example.Text);
  }
}

TEST_F(PlayerCountdownGui, TheEOFWarningCountsDownInItsLastSecondsAndSaysEOFPastTheEffectiveEnd) {
  StartScreenObjects();
  // The Fade Out marker is the effective end; the player plays on past it.
  const Ref<IPlaylistItem> item = IndexItem("A", 30);
  item->SetCuePosition(ptFadeOut, 15);
  Control().Add(item);
  Play(100);
  Control().GetPlayer(0)->SetEOFWarning(10);
  Control().GetPlayer(0)->Start();
  auto* afterEnd = Create<TPlayerCountdownToolWindowForm>("PlayerCountdown", {"CountdownType=EOF",
                                                                              "EOFWarningAfterEffectiveEnd=on"});
  auto* notAfterEnd = Create<TPlayerCountdownToolWindowForm>("PlayerCountdown", {"CountdownType=EOF"});
  struct TStep {
    int Play;
    QString AfterEnd, NotAfterEnd;
  };
  // The steps add up to 4.5, 6.5 and 16.5 s. With the end at 15 s and a warning of 10 s, 10.5 s
  // left shows nothing, 8.5 s shows 0:08, and 1.5 s past the end only the window with the option
  // says EOF.
  const TStep steps[] = {{4500, "", ""}, {2000, "0:08", "0:08"}, {10000, "EOF", ""}};
  for (const TStep& step : steps) {
    PlayAndServe(step.Play);
    SCOPED_TRACE(step.AfterEnd.toStdString());
    EXPECT_EQ(afterEnd->GetTimeText(), step.AfterEnd);
    EXPECT_EQ(notAfterEnd->GetTimeText(), step.NotAfterEnd);
  }
}

TEST_F(PlayerCountdownGui, TheTypeAndTheOptionsAreStoredAndAMissingOptionReadsAsOff) {
  StartScreenObjects();
  // A window not yet configured.
  TPlayerCountdownToolWindowForm fresh(nullptr, Ref<IInstanceData>(fPlayout));
  // A new window starts with the EOF option on, while one that has read values without the key has
  // it off, as the end of the test shows.
  EXPECT_EQ(fresh.CountdownOptions(), TPlayerCountdownOptions{pcoEOFWarningAfterEffectiveEnd});
  fresh.SetCountdownType(pctOutro);
  EXPECT_EQ(fresh.GetCaption(), "Player countdown (Remaining time to outro)");
  const Ref<IConfigValues> stored = fresh.GetConfig();
  EXPECT_EQ(stored->ReadString("CountdownType"), "Outro");
  EXPECT_TRUE(stored->ReadOnOff("EOFWarningAfterEffectiveEnd", false));
  // With true as the fallback, the option must have been written as off and not left out.
  EXPECT_FALSE(stored->ReadOnOff("NearestRamp", true));
  auto* read = Create<TPlayerCountdownToolWindowForm>("PlayerCountdown", {"CountdownType=Elapsed"});
  EXPECT_EQ(read->CountdownType(), pctElapsed);
  EXPECT_TRUE(read->CountdownOptions().IsEmpty());
}

TEST_F(PlayerCountdownGui, TheDialogOffersTheTypesOptionsAndDurationFormats) {
  StartScreenObjects();
  auto* window = Create<TPlayerCountdownToolWindowForm>(
      "PlayerCountdown", {"CountdownType=Ramp", "NearestRamp=on", "TimeFormat=ss", "TextFormat=%s left"});
  const std::unique_ptr<TBaseConfigForm> dialog(TPlayerCountdownToolWindowConfigForm::FormClassInfo().CreateDialog(
      nullptr, nullptr, fWindows.back(), fPlayout));
  auto& countdownDialog = static_cast<TPlayerCountdownToolWindowConfigForm&>(*dialog);
  EXPECT_EQ(countdownDialog.pcMain->tabText(0), "Countdown");
  EXPECT_EQ(countdownDialog.cbCountdownType->count(), 6);
  EXPECT_EQ(countdownDialog.cbCountdownType->currentText(), "Remaining ramp");
  EXPECT_EQ(countdownDialog.clbOptions->count(), 3);
  // Row 0 is NearestRamp, and row 2, ticked below, comes back as OnlyMostRecentPlayer.
  EXPECT_EQ(countdownDialog.clbOptions->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(countdownDialog.clbOptions->item(1)->checkState(), Qt::Unchecked);
  QStringList formats;
  for (int i = 0; i < countdownDialog.cbTimeFormat->count(); ++i) formats.append(countdownDialog.cbTimeFormat->itemText(i));
  EXPECT_EQ(formats, (QStringList{"nn:ss", "nn:ss.zzz", "hh:nn:ss", "ss"}));
  EXPECT_EQ(countdownDialog.cbTimeFormat->currentText(), "ss");
  EXPECT_EQ(countdownDialog.edTextFormat->text(), "%s left");
  // The enum value is used as the index, so the box must list the types in the order of the enum.
  countdownDialog.cbCountdownType->setCurrentIndex(pctOutro);
  countdownDialog.clbOptions->item(2)->setCheckState(Qt::Checked);
  dialog->btnOkClick();
  EXPECT_EQ(window->CountdownType(), pctOutro);
  EXPECT_EQ(window->CountdownOptions(), (TPlayerCountdownOptions{pcoNearestRamp, pcoOnlyMostRecentPlayer}));
}
