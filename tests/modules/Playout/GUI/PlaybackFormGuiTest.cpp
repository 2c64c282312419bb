/*
 * Runs the playback window against a real playback control and checks what its control bar and
 * edit bar show and do. The fixture starts the playout, builds the form on control 0 and then
 * drives it by calling its handlers, selecting rows or changing items from outside. Changes reach
 * the window through queues, so the tests serve those before they look at state that depends on
 * them. Time comes from the fixture's clock and from Play, which gives the automation tests exact
 * moments to work with.
 */
#include "TPlayoutEngineTest.h"

#include "modules/Playout/GUI/PlaybackTreeView/TPlaybackTreeView.h"
#include "modules/Playout/GUI/TPlaybackForm.h"
#include "Playlist/IContainerPlaylistItem.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Config/IConfiguration.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimeEdit>

#include <utility>

#include <gtest/gtest.h>

// The playlist window over a real playback control on the no-audio output.
class PlaybackFormGui : public TPlayoutEngineTest {
protected:
  // The form is given references to the control and the playout, so it goes before the base class
  // takes the playout down.
  void TearDown() override {
    fForm.reset();
    TPlayoutEngineTest::TearDown();
  }
  // iConfigure is handed to StartPlayout, so the options it writes are in place before the form is
  // constructed.
  void OpenForm(const std::function<void(IConfiguration&)>& iConfigure = {}) {
    StartPlayout(iConfigure);
    fForm = std::make_unique<TPlaybackForm>(nullptr, Ref<IPlaybackControl>(&Control(0)), Ref<IPlayoutInstance>(fPlayout));
    fForm->resize(900, 400);
    fForm->show();
    Idle();
  }
  // Runs a whole fixture cycle by hand, because the options are given at the playout's start. It
  // also serves as the first opening in a test, as resetting an empty fForm does nothing.
  void Reopen(const std::function<void(IConfiguration&)>& iConfigure) {
    TearDown();
    SetUp();
    OpenForm(iConfigure);
  }
  // Serves the window's queues until the view shows iRows rows.
  void WaitForRows(int iRows) {
    // The count bounds the wait, so a view that never gets its rows ends in a failed check instead
    // of a hang. The ASSERT below leaves only this helper; the calling test goes on.
    for (int i = 0; i < 1000 && fForm->TreeView()->model()->rowCount() != iRows; ++i) {
      Idle();
      QApplication::processEvents();
    }
    ASSERT_EQ(fForm->TreeView()->model()->rowCount(), iRows);
  }
  void Serve() {
    for (int i = 0; i < 5; ++i) {
      Idle();
      QApplication::processEvents();
    }
  }
  // Replaces the selection rather than adding to it. The indexes have no parent, so iRows counts
  // top-level rows only.
  void Select(std::initializer_list<int> iRows) {
    QItemSelectionModel& selection = *fForm->TreeView()->selectionModel();
    selection.clearSelection();
    for (int row : iRows)
      selection.select(fForm->TreeView()->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  QStringList VisibleButtons() {
    QStringList keys;
    for (int i = 0; i < fForm->ControlBar().Count(); ++i)
      if (fForm->ControlBar().IsVisible(static_cast<TControlBarButton2>(i))) keys.append(fForm->ControlBar().Key(i));
    return keys;
  }
  // Calls the form's handler directly, so no mouse event and no enabled state of the button widget
  // is involved, then serves the queues for the result.
  void Click(TControlBarButton2 iButton, Qt::KeyboardModifiers iShift = Qt::NoModifier) {
    fForm->ControlBarButtonClick(iButton, iShift);
    Serve();
  }

  std::unique_ptr<TPlaybackForm> fForm;
};

TEST_F(PlaybackFormGui, TheAutomationButtonsFollowTheOptionsAndTheMode) {
  struct TCase {
    const char* Options;  // "gui"/"ControlBar0" keys set off
    bool Automation;
    QStringList LeftButtons;
    QString AssistAutoCaption;
  };
  // With SeparateAutomationButtons off, one AssistAuto button stands in for Assist and Auto.
  // AssistNextButton off takes Next away in assist mode only; Stop and Play need automation.
  const TCase cases[] = {
      {"", false, {"Assist", "Auto", "Next"}, "ASSIST"},
      {"", true, {"Assist", "Auto", "Stop", "Play", "Next"}, "AUTO"},
      {"SeparateAutomationButtons", false, {"AssistAuto", "Next"}, "ASSIST"},
      {"SeparateAutomationButtons", true, {"AssistAuto", "Stop", "Play", "Next"}, "AUTO"},
      {"AssistNextButton", false, {"Assist", "Auto"}, "ASSIST"},
      {"AssistNextButton", true, {"Assist", "Auto", "Stop", "Play", "Next"}, "AUTO"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Options << (c.Automation ? " automation" : " assist"));
    // The key named by the case is written as off and the other as on: for "AssistNextButton" the
    // comparison is false for that key and true for SeparateAutomationButtons.
    Reopen([&](IConfiguration& ioConfig) {
      for (const char* key : {"SeparateAutomationButtons", "AssistNextButton"})
        ioConfig.WriteOnOff("gui", "ControlBar0", key, QString(key) != c.Options);
    });
    Control(0).SetAutomation(c.Automation);
    Serve();
    QStringList left = VisibleButtons();
    left.removeIf([](const QString& iKey) { return iKey == "Event" || iKey == "EndTime" || iKey == "AutoFloat" || iKey == "EditBar"; });
    EXPECT_EQ(left, c.LeftButtons);
    EXPECT_EQ(fForm->ControlBar().GetButton(cbbAssistAuto).text(), c.AssistAutoCaption);
    EXPECT_EQ(fForm->ControlBar().IsActive(cbbAssist), !c.Automation);
  }
}

TEST_F(PlaybackFormGui, AutoFlashesByTheTickCountWhilePlaying) {
  OpenForm();
  Control(0).Add(IndexItem("first", 20));
  Click(cbbAuto);
  Click(cbbPlay);
  Play(200);
  ASSERT_TRUE(Control(0).GetAutomationPlaying());
  std::vector<bool> active;
  // Samples are taken at 0, 500 and 1000 on the test clock. The first and third must agree and the
  // second differ, which fits a flash that changes over every 500 ticks.
  for (int step = 0; step < 3; ++step) {
    fForm->TimerTick();
    active.push_back(fForm->ControlBar().IsActive(cbbAuto));
    fClock.Advance(500);
  }
  EXPECT_NE(active[0], active[1]);
  EXPECT_EQ(active[0], active[2]);
  EXPECT_TRUE(fForm->ControlBar().IsActive(cbbPlay));
  Click(cbbStop);
  // Stop need not end the playing at once, so the loop plays on until it does. Its limit of 300
  // steps of 100 ms is 30 seconds, longer than the 20-second item.
  for (int step = 0; step < 300 && Control(0).GetAutomationPlaying(); ++step) Play(100);
  fForm->TimerTick();
  EXPECT_TRUE(fForm->ControlBar().IsActive(cbbAuto));
}

TEST_F(PlaybackFormGui, TheEndTimeButtonCyclesThroughThreeDisplays) {
  OpenForm();
  const auto caption = [&] { return fForm->ControlBar().GetButton(cbbEndTime).text(); };
  EXPECT_EQ(caption(), "0 / --:--:--");
  // Shown from the start, before the timer's first tick.
  EXPECT_EQ(fForm->ControlBar().GetButton(cbbEvent).text(), "E  --:--:--");
  Control(0).Add(IndexItem("first", 20));
  Control(0).Add(IndexItem("second", 40));
  Serve();
  // The end time depends on the clock, so only the item count is checked here; the full text is
  // kept to compare with once the cycle returns to it.
  const QString endTime = caption();
  EXPECT_TRUE(endTime.startsWith("2 / ")) << endTime.toStdString();
  Click(cbbEndTime);
  EXPECT_EQ(fForm->DurationButtonType(), dbtRemainingTime);
  Click(cbbEndTime);
  EXPECT_EQ(caption(), "2 / 00:01:00");
  EXPECT_EQ(fForm->ControlBar().GetButton(cbbEndTime).toolTip(), "2 items, total duration 00:01:00");
  Click(cbbEndTime);
  EXPECT_EQ(fForm->DurationButtonType(), dbtEndTime);
  EXPECT_EQ(caption(), endTime);
}

TEST_F(PlaybackFormGui, TheEditBarEditsTheOneSelectedItemAndFollowsItsChanges) {
  // With UpDownButtons on, the move buttons are on the control bar and those of the edit bar are
  // hidden, as checked below.
  OpenForm([](IConfiguration& ioConfig) { ioConfig.WriteOnOff("gui", "ControlBar0", "UpDownButtons", true); });
  for (const char* title : {"first", "second", "third"}) Control(0).Add(IndexItem(title, 20));
  WaitForRows(3);
  Click(cbbEditBar);
  ASSERT_TRUE(fForm->EditBarVisible());
  Select({1});
  Serve();
  // Held by reference, not by index, because the move further down changes its place from 1 to 0.
  const Ref<IPlaylistItem> second = Control(0).GetItem(1);
  ASSERT_EQ(fForm->EditItem(), second);
  EXPECT_TRUE(fForm->ControlBar().GetButton(cbbMoveUp).isEnabled());
  EXPECT_TRUE(fForm->ControlBar().GetButton(cbbMoveDown).isEnabled());
  EXPECT_FALSE(fForm->EditBarButton(ebbEditMoveUp).isVisible());  // on the control bar instead

  // Edits write through; a change from elsewhere reaches the fields.
  fForm->EditComment().setPlainText("read the weather");
  EXPECT_EQ(second->GetComment(), "read the weather");
  second->SetComment("changed by a script");
  Serve();
  EXPECT_EQ(fForm->EditComment().toPlainText(), "changed by a script");
  EXPECT_FALSE(fForm->EditFixTime().isEnabled());
  second->SetTiming(timHard);
  Serve();
  EXPECT_TRUE(fForm->EditFixTime().isEnabled());
  fForm->EditFixTime().setTime(QTime(12, 30, 0));
  // GetFixTime gives a fraction of a day: 12:30 is 45000 of 86400 seconds, about 0.52.
  EXPECT_DOUBLE_EQ(second->GetFixTime() * 86400, 12 * 3600 + 30 * 60);

  Click(cbbMoveUp);
  EXPECT_EQ(Control(0).GetItem(0), second);

  // Two items: no move, nothing to edit.
  Select({0, 2});
  Serve();
  EXPECT_FALSE(fForm->ControlBar().GetButton(cbbMoveUp).isEnabled());
  EXPECT_FALSE(fForm->ControlBar().GetButton(cbbMoveDown).isEnabled());
  EXPECT_EQ(fForm->EditItem(), nullptr);
  EXPECT_FALSE(fForm->EditComment().isEnabled());
}

TEST_F(PlaybackFormGui, TheFixedTimeOfAnItemInsideAContainerStaysDisabled) {
  OpenForm();
  const Ref<IPlaylistItem> container = CreateContainerPlaylistItem(Ref<IInstanceData>(fPlayout));
  const Ref<IPlaylistItem> inner = IndexItem("inner", 20);
  // Hard timing enables the field for a top-level item, so the disabled state below comes from the
  // nesting.
  inner->SetTiming(timHard);
  InterfaceCast<IContainerPlaylistItem>(container)->GetPlaylist()->Add(inner);
  Control(0).Add(container);
  WaitForRows(1);
  fForm->TreeView()->expandAll();
  Click(cbbEditBar);
  const QModelIndex child = fForm->TreeView()->model()->index(0, 0, fForm->TreeView()->model()->index(0, 0));
  ASSERT_TRUE(child.isValid());
  fForm->TreeView()->selectionModel()->select(child, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  Serve();
  ASSERT_EQ(fForm->EditItem(), inner);
  EXPECT_FALSE(fForm->EditFixTime().isEnabled());
  EXPECT_FALSE(fForm->EditBarButton(ebbEditTiming).isEnabled());
  EXPECT_TRUE(fForm->EditComment().isEnabled());
}

TEST_F(PlaybackFormGui, NextInAssistModeCanRunOneAutomationStepAndAssistModeComesBack) {
  OpenForm([](IConfiguration& ioConfig) { ioConfig.WriteOnOff("gui", "ControlBar0", "AssistNextButtonAutomation", true); });
  Control(0).Add(IndexItem("first", 20));
  Control(0).Add(IndexItem("second", 20));
  Serve();
  Click(cbbNext);
  Play(200);
  // The item lasts 20 seconds and only 200 ms have been played, so assist mode is back while the
  // item still plays.
  EXPECT_FALSE(Control(0).GetAutomation());
  EXPECT_EQ(Control(0).GetPlayer(0)->GetState(), psPlaying);
}

// NEXT starts what is due; with Shift it also starts a hard fixed-time item that waits for its time.
TEST_F(PlaybackFormGui, NextWithShiftForcesTheNextItem) {
  struct TCase {
    Qt::KeyboardModifiers Keys;
    TPlaylistItemState Fixed;
  };
  bool open = false;
  for (const TCase& c : {TCase{Qt::NoModifier, pisNormal}, TCase{Qt::ShiftModifier, pisPlaying}}) {
    SCOPED_TRACE(int(c.Keys));
    // exchange returns the old value: false in the first round, which opens the form on the
    // fixture as set up, and true afterwards, when a fresh playout is needed.
    if (std::exchange(open, true))
      Reopen({});
    else
      OpenForm();
    Control(0).SetAutomation(true);
    Control(0).Add(IndexItem("A", 1));
    const Ref<IPlaylistItem> fixed = IndexItem("F", 5);
    fixed->SetTiming(timHard);
    // Times are in days, so this is two seconds from now. After 1100 ms and another 100 ms F still
    // has about 0.8 seconds to wait, so if it plays, the click started it.
    fixed->SetFixTime(TimeOf(fClock.Now()) + 2.0 / 86400);
    Control(0).Add(fixed);
    Control(0).AutomationPlay();
    // A has ended; F waits for its time, a second away.
    Play(1100);
    ASSERT_EQ(Control(0).GetMetadataOfItem(fixed)->GetState(), pisNormal);
    Click(cbbNext, c.Keys);
    Play(100);
    EXPECT_EQ(Control(0).GetMetadataOfItem(fixed)->GetState(), c.Fixed);
  }
}

TEST_F(PlaybackFormGui, TheEditBarsMoveButtonsFollowTheEditedItemsPlace) {
  OpenForm();
  for (const char* title : {"first", "second", "third"}) Control(0).Add(IndexItem(title, 20));
  WaitForRows(3);
  Click(cbbEditBar);
  Select({0});
  Serve();
  const Ref<IPlaylistItem> first = Control(0).GetItem(0);
  ASSERT_EQ(fForm->EditItem(), first);
  struct TStep {
    int Index;  // where the edited item is
    bool Up, Down;
  };
  // The item goes from place 0 to 2 by its own button; at the last place Down is off and no click
  // follows.
  const TStep steps[] = {{0, false, true}, {1, true, true}, {2, true, false}};
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Index);
    ASSERT_EQ(Control(0).IndexOf(first), step.Index);
    ASSERT_EQ(fForm->EditItem(), first);
    EXPECT_EQ(fForm->EditBarButton(ebbEditMoveUp).isEnabled(), step.Up);
    EXPECT_EQ(fForm->EditBarButton(ebbEditMoveDown).isEnabled(), step.Down);
    EXPECT_EQ(fForm->ControlBar().GetButton(cbbMoveUp).isEnabled(), step.Up);
    EXPECT_EQ(fForm->ControlBar().GetButton(cbbMoveDown).isEnabled(), step.Down);
    if (step.Down) {
      fForm->EditBarButton(ebbEditMoveDown).click();
      Serve();
    }
  }
}
