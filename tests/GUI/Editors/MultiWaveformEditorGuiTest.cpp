/*
 * Drives a TMultiWaveformEditor with synthetic mouse, key and wheel events and with direct calls,
 * and checks lane layout, zoom limits, hit tests, drags, drops and ramp alignment. The fixture's
 * Show turns plain lane descriptions into a playlist, hands it to the editor and paints. Info()
 * then gives the lanes, whose offsets the tests compare and whose rectangles tell the mouse
 * helpers where to aim, so a playlist must be set and painted first. Edits are read back from the
 * items or, for content entries, from the entry's metadata.
 */
#include "TMixEditorTest.h"

#include "GUI/Editors/TALGraphicCueButton.h"
#include "GUI/Editors/TCueMarkerTreeView.h"
#include "GUI/Editors/TMultiWaveformEditor.h"

#include "Playlist/IEnvelope.h"
#include "Playlist/IMultiPlaylist.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using TMarkers = std::vector<std::pair<TCuePositionType, TTimeValue>>;

// One lane to build. Times are in seconds, and marker positions count from the item's own start,
// not from the start of the time line.
struct TLaneItem {
  TTimeValue Duration;
  TMarkers Markers;
  TTimeValue Padding = 0;
};

}  // namespace

// An editor whose lanes are exactly 1000 pixels wide.
class MultiWaveformEditorGui : public TMixEditorTest {
protected:
  void SetUp() override {
    TMixEditorTest::SetUp();
    fEditor = std::make_unique<TMultiWaveformEditor>(nullptr, Instance());
    UseSilentPeaks(*fEditor);
    // The scroll bar's width depends on the style, so it is asked for and added on top. With a
    // fixed guess the lanes would miss their 1000 pixels, and the resolutions and pixel positions
    // expected below would be off.
    const int bar = fEditor->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, fEditor.get());
    fEditor->resize(1000 + bar, 420);
    fEditor->show();
    // Counts committed operations, so a test can tell one commit per drag from one per mouse
    // event.
    fEditor->OnAfterOperation = [this] { ++fOperations; };
  }
  void TearDown() override {
    // The editor was built on the base fixture's instance, so it goes before the base tears down.
    fEditor.reset();
    TMixEditorTest::TearDown();
  }

  // Titles the items A, B, C and so on in list order, and sets the markers before the editor sees
  // the playlist. The paint at the end makes Middle and the mouse helpers usable at once.
  Ref<IPlaylist> Show(const std::vector<TLaneItem>& iItems) {
    const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
    char title = 'A';
    for (const TLaneItem& lane : iItems) {
      const Ref<IPlaylistItem> item = Item(QString(QChar(title++)), lane.Duration, {}, lane.Padding);
      for (const auto& [type, position] : lane.Markers) item->SetCuePosition(type, position);
      playlist->Add(item);
    }
    fEditor->SetPlaylist(playlist);
    Paint();
    return playlist;
  }
  // Painting places the lanes on the control.
  void Paint() { fEditor->grab(); }
  std::vector<double> Offsets() const {
    std::vector<double> offsets;
    for (const auto& lane : fEditor->Info()) offsets.push_back(lane->PlaybackOffset);
    return offsets;
  }
  // Reads the rectangle of the last paint. The index is not checked, so the lane must exist.
  int Middle(int iLane) const { return fEditor->Info()[iLane]->DrawRect.center().y(); }
  IPlaylistItem& LaneItem(int iLane) const { return *fEditor->Info()[iLane]->Item; }

  // sendEvent delivers the event before it returns, so a test can check the outcome on the next
  // line.
  void Mouse(QEvent::Type iType, int iX, int iY, Qt::KeyboardModifiers iModifiers = {}) {
    const QPointF local(iX, iY);
    const bool move = iType == QEvent::MouseMove;
    // Follows Qt's convention: a move names no button of its own but reports the left one as held,
    // while a release names the left button and reports none as held any more.
    QMouseEvent event(iType, local, fEditor->mapToGlobal(local), move ? Qt::NoButton : Qt::LeftButton,
                      iType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, iModifiers);
    QApplication::sendEvent(fEditor.get(), &event);
  }
  // A whole press, move and release in one lane. The lane's middle is read anew for each event, so
  // the pointer follows the lane should a repaint in between shift it.
  void Drag(int iLane, int iFromX, int iToX, Qt::KeyboardModifiers iModifiers = {}) {
    Mouse(QEvent::MouseButtonPress, iFromX, Middle(iLane) + 10, iModifiers);
    Mouse(QEvent::MouseMove, iToX, Middle(iLane) + 10, iModifiers);
    Mouse(QEvent::MouseButtonRelease, iToX, Middle(iLane) + 10, iModifiers);
  }
  // A press of Shift as the window system reports it: the state before the key, which the event
  // turns into the state after it.
  void PressShift() {
    QKeyEvent event(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(fEditor.get(), &event);
  }
  // One notch of a usual wheel is a delta of 120, positive for up. The pointer stays at x = 500,
  // halfway along the lanes.
  void Wheel(int iDelta, Qt::KeyboardModifiers iModifiers) {
    QWheelEvent event(QPointF(500, 50), fEditor->mapToGlobal(QPointF(500, 50)), {}, QPoint(0, iDelta), Qt::NoButton,
                      iModifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(fEditor.get(), &event);
  }

  std::unique_ptr<TMultiWaveformEditor> fEditor;
  int fOperations = 0;
};

// Each sequenced item's Cue In lies at the previous one's Start Next, else Fade Out, else Cue Out,
// else its end; a padded item lies "padding" after the point where the next one starts.
TEST_F(MultiWaveformEditorGui, LanesLieWhereTheirMixPointsPutThem) {
  // In the first case the second item's Cue In of 1 must meet Start Next at 180, so it lies at 180
  // - 1 = 179 and the total is 179 + 100 = 279. In the padded case the third item lies at 90 - 1 =
  // 89, and the padded one at 90 + 5 - 2 = 93. The last full case totals 10 + 20 = 30 although the
  // first lane runs to 300: the last lane's end counts, not the furthest one.
  const struct {
    const char* Name;
    std::vector<TLaneItem> Items;
    std::vector<double> Offsets;
    double Total;
    double FirstCueIn;
  } cases[] = {
      {"Start Next", {{200, {{ptCueIn, 2}, {ptStartNext, 180}}}, {100, {{ptCueIn, 1}}}}, {0, 179}, 279, 2},
      {"Start Next before Cue In: Fade Out",
       {{200, {{ptCueIn, 10}, {ptStartNext, 5}, {ptFadeOut, 150}}}, {100, {}}}, {0, 150}, 250, 10},
      {"Start Next before Cue In: Cue Out", {{200, {{ptCueIn, 10}, {ptStartNext, 5}, {ptCueOut, 170}}}, {100, {}}},
       {0, 170}, 270, 10},
      {"Start Next before Cue In: the end", {{200, {{ptCueIn, 10}, {ptStartNext, 5}}}, {100, {}}}, {0, 200}, 300, 10},
      {"Start Next beyond Cue Out", {{200, {{ptStartNext, 190}, {ptCueOut, 170}}}, {100, {}}}, {0, 170}, 270, 0},
      {"a padded item overlays the next start",
       {{100, {{ptStartNext, 90}}}, {30, {{ptCueIn, 2}}, 5}, {100, {{ptCueIn, 1}}}}, {0, 93, 89}, 189, 0},
      {"the time line ends with the last lane", {{300, {{ptStartNext, 10}}}, {20, {}}}, {0, 10}, 30, 0},
      {"empty", {}, {}, 0, 0},
  };
  for (const auto& example : cases) {
    SCOPED_TRACE(example.Name);
    Show(example.Items);
    EXPECT_EQ(Offsets(), example.Offsets);
    EXPECT_DOUBLE_EQ(fEditor->TotalDuration(), example.Total);
    EXPECT_DOUBLE_EQ(fEditor->FirstCueIn(), example.FirstCueIn);
    // The whole time line fits the width.
    EXPECT_DOUBLE_EQ(static_cast<double>(fEditor->Resolution()),
                     example.Total == 0 ? 1000.0 : 1000.0 / example.Total);
    // With the whole time line in view there is nothing left to scroll.
    EXPECT_EQ(fEditor->HorizontalScrollInfo().Max, 0);
  }
}

TEST_F(MultiWaveformEditorGui, ZoomKeepsTheTimeLineWithinItsLimits) {
  const auto resolution = [this] { return static_cast<double>(fEditor->Resolution()); };
  // Nothing to show: no step changes the resolution (zooming in would double it until it overflows).
  Show({});
  for (const auto& zoom : std::vector<std::function<void()>>{
           [&] { fEditor->ZoomIn(); }, [&] { fEditor->ZoomOut(); }, [&] { fEditor->ZoomTo(0, 0); }})
    zoom();
  // The same value as for the empty playlist in the layout test: without a duration there is
  // nothing to divide the width by.
  EXPECT_DOUBLE_EQ(resolution(), 1000);

  Show({{100, {}}});
  fEditor->ZoomOut();
  EXPECT_DOUBLE_EQ(resolution(), 10) << "everything fits: zooming out does nothing";
  // A range is a divisor of the width, so zero or less has no usable resolution and must leave the
  // 10 pixels per second alone.
  for (const double range : {0.0, -5.0}) {
    fEditor->ZoomTo(10, range);
    EXPECT_DOUBLE_EQ(resolution(), 10) << "a range of " << range << " is ignored";
  }
  // Start at 20 s and show 50 s: 1000 pixels / 50 s = 20 pixels per second. The 100 s then take
  // 2000 pixels, twice the width, which is why scrolling becomes possible.
  fEditor->ZoomTo(20, 50);
  EXPECT_DOUBLE_EQ(resolution(), 20);
  EXPECT_DOUBLE_EQ(fEditor->PixelToTime(0), 20);
  EXPECT_GT(fEditor->HorizontalScrollInfo().Max, 0);
  // A resize keeps the same seconds in view.
  fEditor->resize(fEditor->width() + 1000, fEditor->height());
  // The lanes are now 2000 pixels wide for the same 50 s, hence 40 pixels per second, and the
  // right edge shows 20 + 50 = 70 s.
  EXPECT_DOUBLE_EQ(resolution(), 40);
  EXPECT_DOUBLE_EQ(fEditor->PixelToTime(0), 20);
  EXPECT_DOUBLE_EQ(fEditor->PixelToTime(fEditor->TotalWidth()), 70);
  // Zooming in stops before the time line passes 2^31 pixels.
  double last = 0;
  // Ends as soon as a step leaves the resolution unchanged; the 64 steps are a bound so that a
  // missing limit cannot loop forever. Starting from 40 * 100 = 4000 pixels, 19 doublings give
  // 2,097,152,000 and a 20th would pass the limit.
  for (int step = 0; step < 64 && last != resolution(); ++step) {
    last = resolution();
    fEditor->ZoomIn(0);
  }
  // The two checks pin the stop from both sides: the time line is still below the limit, and one
  // more doubling would reach it.
  EXPECT_LT(resolution() * 100, 2147483646.0);
  EXPECT_GE(resolution() * 100 * 2, 2147483646.0);
  fEditor->ZoomOutFull();
  // Full view is now 2000 pixels / 100 s = 20, not the 10 from before the resize.
  EXPECT_DOUBLE_EQ(resolution(), 20);
  EXPECT_EQ(fEditor->Offset(), 0);
}

TEST_F(MultiWaveformEditorGui, VerticalZoomAndTheWheel) {
  Show({{100, {}}, {100, {}}});
  // Pairs of requested and stored zoom: values are clamped to -2 to 4. Each step doubles a lane of
  // 100 pixels, so 4 gives 1600 pixels and -2 gives 25.
  const std::pair<int, int> zooms[] = {{5, 4}, {-3, -2}, {2, 2}, {-2, -2}, {0, 0}};
  for (const auto& [wanted, stored] : zooms) {
    fEditor->SetVerticalZoom(wanted);
    EXPECT_EQ(fEditor->VerticalZoom(), stored);
    EXPECT_EQ(fEditor->LaneHeight(*fEditor->Info()[0]), std::lround(100 * std::pow(2.0, stored)));
  }
  // Ctrl+wheel beyond the limits changes nothing; Shift+wheel up at the top stays at 0.
  fEditor->SetVerticalZoom(4);
  Wheel(120, Qt::ControlModifier);
  EXPECT_EQ(fEditor->VerticalZoom(), 4);
  Wheel(-120, Qt::ControlModifier);
  EXPECT_EQ(fEditor->VerticalZoom(), 3);
  Wheel(120, Qt::ShiftModifier);
  EXPECT_EQ(fEditor->VScrollOffset(), 0);
  // At zoom 3 two lanes of 800 pixels exceed the control's 420, so there is room to scroll down;
  // one notch moves 20 pixels.
  Wheel(-120, Qt::ShiftModifier);
  EXPECT_EQ(fEditor->VScrollOffset(), 20);
  Wheel(120, Qt::NoModifier);
  // Two lanes of 100 s end to end fit at 1000 / 200 = 5 pixels per second; a plain notch up
  // doubles that to 10.
  EXPECT_DOUBLE_EQ(static_cast<double>(fEditor->Resolution()), 10);
}

// Lane A: 600 s with Start Next at 500 s; lane B (500 s) starts at 500 s. One pixel is one second.
TEST_F(MultiWaveformEditorGui, HitTestsFindTheExactObjectFirst) {
  // Marker counts just for rows that expect htCuePosition; elsewhere its ptCueIn is a filler.
  // Without a Fade Out the end of the item answers as ptFadeOut, and with one at 550 the end at
  // 600 answers as ptCueOut.
  const struct {
    const char* Name;
    TMarkers Markers;
    int Lane;
    int X;
    TWaveformHitType Type;
    TCuePositionType Marker;
  } cases[] = {
      {"the exact marker of two a pixel apart", {{ptRamp1, 100}, {ptRamp2, 101}}, 0, 101, htCuePosition, ptRamp2},
      {"the other exact one", {{ptRamp1, 100}, {ptRamp2, 101}}, 0, 100, htCuePosition, ptRamp1},
      {"a near hit", {{ptRamp1, 100}, {ptRamp2, 101}}, 0, 102, htCuePosition, ptRamp2},
      {"an envelope point over a marker", {{ptRamp3, 200}}, 0, 200, htEnvelopePoint, ptCueIn},
      {"the start of an item without Cue In", {}, 1, 500, htCuePosition, ptCueIn},
      {"a pixel right of it", {}, 1, 501, htCuePosition, ptCueIn},
      {"the end without Fade Out", {}, 0, 600, htCuePosition, ptFadeOut},
      {"a pixel left of it", {}, 0, 599, htCuePosition, ptFadeOut},
      {"the end with Fade Out", {{ptFadeOut, 550}}, 0, 600, htCuePosition, ptCueOut},
      {"the waveform", {}, 0, 300, htWaveform, ptCueIn},
  };
  for (const auto& example : cases) {
    SCOPED_TRACE(example.Name);
    TMarkers markers = example.Markers;
    // Added to each case, since it fixes the scale: lane B runs from 500 to 1000 s, which makes
    // 1000 s on 1000 pixels.
    markers.emplace_back(ptStartNext, 500);
    Show({{600, markers}, {500, {}}});
    // The point is there in each case, but lies in reach of just the one that probes x = 200,
    // where it must win over ptRamp3. The paint after it brings the new point into the picture
    // before the hit test.
    LaneItem(0).GetVolumeEnvelope()->AddPoint(200, 0, QString());
    Paint();
    const TWaveformHitInfo hit = fEditor->HitTest(example.X, Middle(example.Lane) + 10);
    EXPECT_EQ(hit.ItemIndex, example.Lane);
    EXPECT_EQ(hit.HitType, example.Type);
    if (example.Type == htCuePosition) {
      EXPECT_EQ(hit.CuePositionType, example.Marker);
    }
  }
  EXPECT_EQ(fEditor->HitTest(5, fEditor->TimelineRect().center().y()).HitType, htTimeline);
}

// Moving lane B moves A's mix point, or turns B into an overlay; nothing reaches the items before
// the release, which commits one operation.
TEST_F(MultiWaveformEditorGui, DraggingAnItemMovesThePreviousMixPoint) {
  // The press is at x = 700, mostly at one pixel per second. To 680 is -20 s, so the mix point
  // goes from 500 to 480. To 800 is +100 s, which lands on A's end at 600. To 850 would be 650,
  // more than a second past the end, so Start Next stays at 500 and B gets the 150 s as padding.
  const struct {
    const char* Name;
    TMarkers Markers;
    int ToX;
    Qt::KeyboardModifiers Press;
    bool ShiftMidDrag;
    TTimeValue StartNext;
    TTimeValue FadeOut;
    TTimeValue Padding;
  } cases[] = {
      {"left: Start Next earlier", {{ptStartNext, 500}}, 680, {}, false, 480, 0, 0},
      {"Shift held: Fade Out", {{ptStartNext, 500}}, 680, Qt::ShiftModifier, false, 500, 480, 0},
      {"Shift pressed mid-drag", {{ptStartNext, 500}}, 680, {}, true, 500, 480, 0},
      {"never below 0.001 s", {{ptStartNext, 300}}, 0, {}, false, 0.001, 0, 0},
      {"never below Cue In", {{ptCueIn, 40}, {ptStartNext, 500}}, 0, {}, false, 40, 0, 0},
      {"right, up to a second beyond the end", {{ptStartNext, 500}}, 800, {}, false, 600, 0, 0},
      {"further: an overlay", {{ptStartNext, 500}}, 850, {}, false, 500, 0, 150},
      {"Ctrl: padding", {{ptStartNext, 500}}, 730, Qt::ControlModifier, false, 500, 0, 30},
  };
  for (const auto& example : cases) {
    SCOPED_TRACE(example.Name);
    Show({{600, example.Markers}, {500, {}}});
    // The counter runs on across cases, so each one starts it afresh.
    fOperations = 0;
    const int y = Middle(1) + 10;
    Mouse(QEvent::MouseButtonPress, 700, y, example.Press);
    Mouse(QEvent::MouseMove, example.ToX, y, example.Press);
    // Comes after the last move, and the release carries no modifier, so the key event alone has
    // to switch the drag from Start Next to Fade Out.
    if (example.ShiftMidDrag) PressShift();
    EXPECT_EQ(LaneItem(0).GetCuePosition(ptFadeOut), 0) << "provisional until the release";
    Mouse(QEvent::MouseButtonRelease, example.ToX, y, example.Press);
    EXPECT_DOUBLE_EQ(LaneItem(0).GetCuePosition(ptStartNext), example.StartNext);
    EXPECT_DOUBLE_EQ(LaneItem(0).GetCuePosition(ptFadeOut), example.FadeOut);
    EXPECT_DOUBLE_EQ(LaneItem(1).GetPadding(), example.Padding);
    // One commit, however many moves or key presses the drag had.
    EXPECT_EQ(fOperations, 1);
  }
}

// A content entry never starts before the start of the time line it lies on.
TEST_F(MultiWaveformEditorGui, AnEntryStopsWhenItsCueInReachesTheStart) {
  const Ref<IMultiPlaylist> entries = CreateMultiPlaylist(Instance());
  entries->AddItem(Item("A", 100, {{ptCueIn, 2}}), 5, false, 0, 0, {});
  entries->AddItem(Item("B", 100), 0, false, 0, 0, {});
  fEditor->SetMode(wemMultiPlaylist);
  fEditor->SetPlaylist(entries);
  Paint();
  const int from = fEditor->TimeToPixel(50);
  Drag(0, from, fEditor->TimeToPixel(48));
  // Two seconds to the left take the offset from 5 to 3. The tolerance covers the rounding of both
  // ends to whole pixels.
  EXPECT_NEAR(entries->GetMultiMetadata(0)->GetOffset(), 3, 0.2);
  // Places the lanes at the new offset before the next drag aims at them.
  Paint();
  Drag(0, from, 0);
  // The offset is where the item's own start lies, so with Cue In at 2 the lowest one is -2, which
  // puts Cue In at exactly 0.
  EXPECT_DOUBLE_EQ(entries->GetMultiMetadata(0)->GetOffset(), -2);
  EXPECT_EQ(fOperations, 2);
}

// A cue button dropped in the selected lane sets its marker where the drag showed it; dropped
// elsewhere on the control it clears it.
TEST_F(MultiWaveformEditorGui, ACueButtonDropSetsOrClearsTheMarker) {
  TALGraphicCueButton button(nullptr, ptRamp1);
  const struct {
    const char* Name;
    int DropLane;
    TTimeValue Ramp;
  } cases[] = {{"inside the lane", 0, 300}, {"on another lane", 1, 0}};
  for (const auto& example : cases) {
    SCOPED_TRACE(example.Name);
    // The old ramp at 50 makes both outcomes visible: it becomes 300 (x = 300 at one pixel per
    // second) or 0, which stands for no marker.
    Show({{600, {{ptStartNext, 500}, {ptRamp1, 50}}}, {500, {}}});
    // In the second round this also requires that a new playlist drops the selection made in the
    // first.
    EXPECT_FALSE(fEditor->DragOver(&button, 300, Middle(0))) << "no lane selected";
    fEditor->SetItemIndex(0);
    EXPECT_TRUE(fEditor->DragOver(&button, 300, Middle(0)));
    // The drag hovered over lane 0 both times, so the drop position alone decides. A drop that
    // clears is accepted as well.
    EXPECT_TRUE(fEditor->DragDrop(&button, 300, Middle(example.DropLane)));
    EXPECT_DOUBLE_EQ(LaneItem(0).GetCuePosition(ptRamp1), example.Ramp);
  }
}

// A row of a cue editor's marker list dropped in the selected lane sets that row's marker there;
// without a focused row the list offers no marker.
TEST_F(MultiWaveformEditorGui, AMarkerListRowDropSetsItsMarker) {
  TCueMarkerTreeView markers(nullptr, Instance(), TCuePositionTypes::AllValues());
  Show({{600, {{ptStartNext, 500}}}, {500, {}}});
  fEditor->SetItemIndex(0);
  EXPECT_FALSE(fEditor->DragOver(&markers, 300, Middle(0))) << "no row focused";
  // Focusing a row is what gives the list a marker to offer; the same drag was refused just
  // before.
  markers.SelectPositionType(ptFadeOut);
  EXPECT_TRUE(fEditor->DragOver(&markers, 300, Middle(0)));
  EXPECT_TRUE(fEditor->DragDrop(&markers, 300, Middle(0)));
  EXPECT_DOUBLE_EQ(LaneItem(0).GetCuePosition(ptFadeOut), 300);
}

TEST_F(MultiWaveformEditorGui, TheMenuAlignsRamps) {
  // The next item's intro is longer than this item: this one gets the difference as padding.
  Show({{100, {}}, {200, {{ptRamp1, 150}}}});
  // The point picks the lane the menu's actions work on, so it must precede the checks and the
  // alignment.
  fEditor->PreparePopup(50, Middle(0) + 10);
  EXPECT_TRUE(fEditor->SnapToAction(ptRamp1)->isEnabled());
  EXPECT_FALSE(fEditor->SnapToAction(ptRamp2)->isEnabled());
  EXPECT_FALSE(fEditor->RampOverlayAction(ptRamp1)->isEnabled()) << "the first lane has none above it";
  fEditor->SnapToRamp(ptRamp1);
  // B's ramp at 150 less A's duration of 100 leaves 50. Start Next stays unset, as the difference
  // goes into the padding.
  EXPECT_DOUBLE_EQ(LaneItem(0).GetPadding(), 50);
  EXPECT_EQ(LaneItem(0).GetCuePosition(ptStartNext), 0);

  // The overlay, applied twice, leaves exactly three ramp points.
  Show({{600, {}}, {500, {{ptCueIn, 10}, {ptRamp1, 30}}}});
  fEditor->PreparePopup(700, Middle(1) + 10);
  ASSERT_TRUE(fEditor->RampOverlayAction(ptRamp1)->isEnabled());
  fEditor->AlignRamp(ptRamp1);
  fEditor->AlignRamp(ptRamp1);
  // B's intro lasts from Cue In at 10 to the ramp at 30, so it must start 20 s before A's end: 600
  // - 20 = 580.
  EXPECT_DOUBLE_EQ(LaneItem(0).GetCuePosition(ptStartNext), 580) << "no Cue Out: the duration counts";
  const Ref<IEnvelope> envelope = LaneItem(1).GetVolumeEnvelope();
  QStringList points;
  for (int i = 0; i < envelope->GetCount(); ++i)
    points << QString("%1 %2 %3").arg(envelope->GetPosition(i)).arg(envelope->GetValue(i)).arg(envelope->GetItem(i)->GetTag());
  // Sorted as text, so the check does not depend on the order in which the envelope keeps its
  // points.
  points.sort();
  // The fade is centred on the ramp at 30 s, from 0.25 s before it to 0.25 s after it. A second
  // run that added instead of replacing would show up as repeated tags.
  EXPECT_EQ(points.join(','), "0 -6 #ramp_in#,29.75 -6 #ramp_fade#,30.25 0 #ramp_full#");
  EXPECT_FALSE(fEditor->EffectsAction()->isVisible()) << "no RAM file";
}
