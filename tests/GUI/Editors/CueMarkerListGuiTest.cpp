#include "TCueEditorTest.h"

#include "GUI/Editors/TCueMarkerTreeView.h"
#include "modules/Playout/ISourceControl.h"

#include "Playlist/TStreamPlaylistItem.h"

#include "Classes/Formats/TEnum.h"

#include "ModalAnswer.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>

#include <memory>
#include <vector>

// One marker list on its own, 1000 pixels wide, on the instance of the cue editor tests.
class CueMarkerListGui : public TCueEditorTest {
protected:
  void TearDown() override {
    fList.reset();
    TCueEditorTest::TearDown();
  }

  TCueMarkerTreeView& NewList(TCuePositionTypes iFilter = TCuePositionTypes::AllValues()) {
    fList = std::make_unique<TCueMarkerTreeView>(nullptr, Ref<IInstanceData>(fInstance), iFilter);
    fList->resize(1000 + fList->width() - fList->viewport()->width(), 700);
    fList->show();
    return *fList;
  }

  // A click on the row's button with the keys held, as the mouse gives it.
  void Click(TCuePositionType iType, TCueButtonType iButton, Qt::KeyboardModifiers iShift = {}) {
    TCueButton& button = *fList->Button(iType, iButton);
    const QPointF centre = QRectF(button.rect()).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, centre, button.mapToGlobal(centre), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, iShift);
      QApplication::sendEvent(&button, &event);
    }
  }

  std::unique_ptr<TCueMarkerTreeView> fList;
};

// A row and its buttons show only with its type in the filter; AUTO only in three rows. The
// buttons stand at their distances from the right edge, two pixels below the top of their row.
TEST_F(CueMarkerListGui, RowsAndButtonsFollowTheFilter) {
  StartInstance();
  struct TCase {
    const char* Name;
    TCuePositionTypes Filter;
    TCuePositionType Type;
    bool Shown;
    bool Auto;
    int Top;
  };
  TCuePositionTypes withoutCueOut = TCuePositionTypes::AllValues();
  withoutCueOut.Exclude(ptCueOut);
  const TCase cases[] = {
      {"Cue Out filtered out", withoutCueOut, ptCueOut, false, false, 0},
      {"Anchor after the hidden Cue Out", withoutCueOut, ptAnchor, true, false, 14 * 36 + 2},
      {"Cue Out of all sixteen", TCuePositionTypes::AllValues(), ptCueOut, true, true, 14 * 36 + 2},
      {"Fade Out", TCuePositionTypes::AllValues(), ptFadeOut, true, true, 12 * 36 + 2},
      {"Cue In", TCuePositionTypes::AllValues(), ptCueIn, true, true, 2},
      {"Ramp 1", TCuePositionTypes::AllValues(), ptRamp1, true, false, 2 * 36 + 2},
      {"Fade In of two favourites", TCuePositionTypes{ptCueIn, ptFadeIn}, ptFadeIn, true, false, 38},
  };
  const int rights[] = {586, 414, 362, 244, 152, 120};
  const int widths[] = {30, 30, 100, 90, 30, 90};
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    TCueMarkerTreeView& list = NewList(test.Filter);
    EXPECT_EQ(list.topLevelItem(TEnum<TCuePositionType>::ToOrd(test.Type))->isHidden(), !test.Shown);
    for (int kind = btMinus; kind <= btTest; ++kind) {
      const TCueButton& button = *list.Button(test.Type, TCueButtonType(kind));
      const bool shown = test.Shown && (kind != btAuto || test.Auto);
      EXPECT_EQ(button.isVisibleTo(&list), shown) << kind;
      if (!shown) continue;
      EXPECT_EQ(button.geometry(), QRect(1000 - rights[kind], test.Top, widths[kind], 30)) << kind;
    }
  }
  EXPECT_EQ(fList->Button(ptCueIn, btAuto)->text(), "AUTO");
  EXPECT_EQ(fList->Button(ptCueIn, btSet)->text(), "SET");
  EXPECT_EQ(fList->Button(ptCueIn, btTest)->text(), "TEST");
}

// Minus and plus step by 0.01 s, 0.1 s with Shift, 1 s with Ctrl (also with Shift); a marker
// stepped below 0 is cleared, yet the preview is asked to cue where the step went.
TEST_F(CueMarkerListGui, ButtonsStepTheMarkerByTheKeysHeld) {
  StartInstance();
  struct TCase {
    TCuePositionType Type;
    TTimeValue From;
    TCueButtonType Button;
    Qt::KeyboardModifiers Shift;
    TTimeValue To;
    bool Cues;
    TTimeValue Cued;
  };
  const TCase cases[] = {
      {ptCueIn, 0.005, btMinus, {}, 0, true, -0.005},
      {ptFadeOut, 5, btPlus, Qt::ShiftModifier | Qt::ControlModifier, 6, true, 6},
      {ptFadeOut, 5, btPlus, Qt::ShiftModifier, 5.1, true, 5.1},
      {ptFadeOut, 5, btMinus, Qt::ControlModifier, 4, true, 4},
      {ptFadeOut, 19.995, btPlus, {}, 20, true, 20.005},
      {ptRamp2, 7, btClear, {}, 0, false, 0},
  };
  TCueMarkerTreeView& list = NewList();
  std::vector<TTimeValue> cued;
  list.OnCueModeOn = [&](TTimeValue iPosition) { cued.push_back(iPosition); };
  for (const TCase& test : cases) {
    SCOPED_TRACE(TEnum<TCuePositionType>::ToKey(test.Type).toStdString() + " from " + std::to_string(test.From));
    cued.clear();
    const Ref<IPlaylistItem> item = FileItem({{test.Type, test.From}});
    list.SetItem(item);
    Click(test.Type, test.Button, test.Shift);
    EXPECT_NEAR(item->GetCuePosition(test.Type), test.To, 1e-9);
    EXPECT_EQ(list.currentItem(), list.topLevelItem(TEnum<TCuePositionType>::ToOrd(test.Type)));
    if (!test.Cues) {
      EXPECT_TRUE(cued.empty());
    } else {
      ASSERT_EQ(cued.size(), 1u);
      EXPECT_NEAR(cued[0], test.Cued, 1e-9);
    }
  }
}

// The wheel nudges the focused marker while the list has not got the focus; with it, it scrolls.
TEST_F(CueMarkerListGui, TheWheelNudgesOnlyWithoutFocus) {
  StartInstance();
  TCueMarkerTreeView& list = NewList();
  const Ref<IPlaylistItem> item = FileItem({{ptHookIn, 3}});
  list.SetItem(item);
  list.SelectPositionType(ptHookIn);
  const auto wheel = [&](int iDelta, Qt::KeyboardModifiers iShift) {
    const QPointF at(100, 100);
    QWheelEvent event(at, list.viewport()->mapToGlobal(at), {}, QPoint(0, iDelta), Qt::NoButton, iShift,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(list.viewport(), &event);
  };
  wheel(120, {});
  EXPECT_NEAR(item->GetCuePosition(ptHookIn), 3.01, 1e-9);
  wheel(-120, Qt::ShiftModifier);
  EXPECT_NEAR(item->GetCuePosition(ptHookIn), 2.91, 1e-9);
  // The focus arrives once the window is active.
  list.activateWindow();
  list.setFocus();
  for (int round = 0; round < 1000 && !list.hasFocus(); ++round) QApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_TRUE(list.hasFocus());
  wheel(120, {});
  EXPECT_NEAR(item->GetCuePosition(ptHookIn), 2.91, 1e-9);
}

// Shift and a double click ask for the position; a text that is no time keeps the marker.
TEST_F(CueMarkerListGui, ShiftDoubleClickAsksForThePosition) {
  StartInstance();
  struct TCase {
    const char* Typed;
    TTimeValue Position;
    QString Message;
  };
  const TCase cases[] = {{"1:02.5", 62.5, {}}, {"7", 7, {}}, {"soon", 12.34, "\"soon\" is not a valid time."}};
  TCueMarkerTreeView& list = NewList();
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Typed);
    const Ref<IPlaylistItem> item = FileItem({{ptFadeOut, 12.34}});
    list.SetItem(item);
    QString caption, prompt, offered, message;
    AnswerNextModal([&](QWidget* iDialog) {
      auto* input = qobject_cast<QInputDialog*>(iDialog);
      ASSERT_NE(input, nullptr);
      caption = input->windowTitle();
      prompt = input->labelText();
      offered = input->textValue();
      input->setTextValue(test.Typed);
      if (!test.Message.isEmpty())
        AnswerNextModal([&](QWidget* iBox) {
          message = DialogText(iBox);
          ClickButton(iBox, "OK");
        });
      input->accept();
    });
    const QRect row = list.visualItemRect(list.topLevelItem(ptFadeOut));
    QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(row.center()), list.viewport()->mapToGlobal(row.center()),
                      Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(list.viewport(), &event);
    EXPECT_EQ(caption.toStdString(), "Fade Out");
    EXPECT_EQ(prompt.toStdString(), "Enter new value for Fade Out:");
    EXPECT_EQ(offered.toStdString(), "0:12.340");
    EXPECT_NEAR(item->GetCuePosition(ptFadeOut), test.Position, 1e-9);
    EXPECT_EQ(message.toStdString(), test.Message.toStdString());
  }
}

// AUTO needs an item that can be cued automatically and an engine (the audio module has one).
TEST_F(CueMarkerListGui, AutoNeedsAnItemWithAutomaticCueing) {
  StartInstance();
  const std::pair<Ref<IPlaylistItem>, bool> cases[] = {
      {FileItem(), true},
      {MakeRef<TStreamPlaylistItem>(Ref<IInstanceData>(fInstance)), false},
      {Ref<IPlaylistItem>(), false},
  };
  TCueMarkerTreeView& list = NewList();
  for (const auto& [item, enabled] : cases) {
    SCOPED_TRACE(item ? item->GetSummary().toStdString() : "no item");
    list.SetItem(item);
    for (const TCuePositionType type : {ptCueIn, ptFadeOut, ptCueOut})
      EXPECT_EQ(list.Button(type, btAuto)->isEnabled(), enabled);
    EXPECT_EQ(list.Button(ptCueIn, btSet)->isEnabled(), bool(item));
  }
}

// TEST plays on the dialog's preview player: Cue Out with what leads to it, a loop in loop mode
// from a second before its end (not before its start), any other marker from itself.
TEST_F(CueMarkerListGui, TestPlaysFromWhereTheMarkerIsHeard) {
  StartInstance();
  struct TCase {
    const char* Name;
    std::initializer_list<std::pair<TCuePositionType, TTimeValue>> Markers;
    TCuePositionType Type;
    TTimeValue From;
    bool Loop;
  };
  const TCase cases[] = {
      {"Loop In before a long loop", {{ptLoopIn, 10}, {ptLoopOut, 30}}, ptLoopIn, 29, true},
      {"Loop In before a short loop", {{ptLoopIn, 10}, {ptLoopOut, 10.5}}, ptLoopIn, 10, true},
      {"Loop Out", {{ptLoopIn, 2}, {ptLoopOut, 8}}, ptLoopOut, 7, true},
      {"Cue Out near the start", {{ptCueOut, 1}}, ptCueOut, 0, false},
      {"Cue Out", {{ptCueOut, 15}}, ptCueOut, 13, false},
      {"Hook In", {{ptHookIn, 4.5}}, ptHookIn, 4.5, false},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    TEditPlaylistItemForm& dialog = OpenDialog(FileItem(test.Markers, 40));
    TGraphicalCueEditorForm& editor = Editor();
    editor.fAllCueMarkerTreeView->Button(test.Type, btTest)->click();
    ASSERT_TRUE(dialog.SourceControl());
    EXPECT_EQ(dialog.SourceControl()->GetState(), scsPlaying);
    EXPECT_NEAR(editor.GetPosition(), test.From, 0.001);
    EXPECT_EQ(dialog.SourceControl()->GetOptions().Contains(scoLoop), test.Loop);
    EXPECT_EQ(editor.LoopMode(), test.Loop);
  }
}
