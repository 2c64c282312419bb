/*
 * Checks the waveform display by sending it mouse, wheel and drop events and by reading its state,
 * its painted pixels and the item it edits. A synthetic analyser supplies constant peaks and
 * records each request, so tests can see when the display asks again. Changes of the item and the
 * analyser's ready message reach the display through the message queue, which has to be drained
 * before painting. The item's 128 s on 512 columns give 4 columns per second at zoom 1, the basis
 * of the expected numbers.
 */
#include "TPlaylistTest.h"

#include "GUI/TWaveformDisplay.h"
#include "GUI/WaveformDrawing.h"

#include "Playlist/IEnvelope.h"
#include "Classes/Files/IPeakAnalyzer.h"
#include "Classes/Objects/TUpdateObject.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

// Synthetic peaks: one value everywhere, final or still being computed; records what it was asked.
class TSyntheticPeakAnalyzer : public TUpdateObject, public virtual IPeakAnalyzer {
public:
  explicit TSyntheticPeakAnalyzer(const Ref<IInstanceData>& iInstance) : TUpdateObject(iInstance) {}
  ~TSyntheticPeakAnalyzer() override { MarkDeleting(); }

  void Initialize(const Ref<IInterface>&) override {}
  bool GetData(TTimeValue iOffset, long double iResolution, TSingleArray& ioData) override {
    Requests.push_back({iOffset, static_cast<double>(iResolution)});
    std::fill(ioData.begin(), ioData.end(), Peak);
    // False tells the display that the values are provisional and that a ready message will
    // follow.
    return Final;
  }
  void SetCacheData(int, int, const TPeakData&) override {}
  void ClearCache() override { ++Cleared; }
  void Finish() {
    Final = true;
    // The message goes through the queue, so a test has to wait until it is idle before the
    // display has reacted.
    SendMessage(kPeakDataReadyMessage);
  }

  float Peak = 0.5f;
  bool Final = true;
  int Cleared = 0;
  std::vector<std::pair<TTimeValue, double>> Requests;
};


// A display 512 pixels wide showing an item of 128 s: at zoom 1 a column is 0.25 s, and every
// column and time below converts exactly.
class TWaveformDisplayGui : public TPlaylistTest {
protected:
  void SetUp() override {
    TPlaylistTest::SetUp();
    fAnalyzer = MakeRef<TSyntheticPeakAnalyzer>(Instance());
    fItem = Cueable("Song", 128);
    fDisplay = std::make_unique<TWaveformDisplay>(nullptr, Instance());
    // The same analyser is handed out whatever the item is, which lets a test steer it and read
    // its requests.
    fDisplay->SetPeakAnalyzerFactory([this](const Ref<IPlaylistItem>&) { return Ref<IPeakAnalyzer>(fAnalyzer); });
    fDisplay->resize(512, 200);
    fDisplay->show();
    fDisplay->SetItem(fItem);
    fDisplay->OnSetPosition = [this](TTimeValue iPosition) { fSeeks.push_back(iPosition); };
  }
  void TearDown() override {
    // The display goes first: its callbacks point into this fixture, and it still shows the item
    // and uses the analyser released after it.
    fDisplay.reset();
    fItem = {};
    fAnalyzer = {};
    TPlaylistTest::TearDown();
  }

  // Grabbing renders the widget at once, so it also sets off the peak request that a paint needs.
  QImage Paint() { return fDisplay->grab().toImage(); }
  int Middle() const {
    const QRect rect = fDisplay->WaveformRect();
    return rect.top() + rect.height() / 2;
  }
  void Mouse(QEvent::Type iType, int iX, int iY, Qt::MouseButtons iButtons) {
    const QPointF local(iX, iY);
    // As in Qt's own events, a move names no button as its cause; the held buttons are passed
    // separately.
    QMouseEvent event(iType, local, fDisplay->mapToGlobal(local), iType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      iButtons, Qt::NoModifier);
    QApplication::sendEvent(fDisplay.get(), &event);
  }
  void Press(int iX, int iY) { Mouse(QEvent::MouseButtonPress, iX, iY, Qt::LeftButton); }
  void MoveTo(int iX, int iY) { Mouse(QEvent::MouseMove, iX, iY, Qt::LeftButton); }
  void Release(int iX, int iY) { Mouse(QEvent::MouseButtonRelease, iX, iY, Qt::NoButton); }
  void Drag(int iFromX, int iFromY, int iToX, int iToY) {
    Press(iFromX, iFromY);
    MoveTo(iToX, iToY);
    Release(iToX, iToY);
  }

  Ref<TSyntheticPeakAnalyzer> fAnalyzer;
  Ref<IPlaylistItem> fItem;
  std::unique_ptr<TWaveformDisplay> fDisplay;
  std::vector<TTimeValue> fSeeks;
};

TEST_F(TWaveformDisplayGui, ZoomingKeepsTheTimeUnderTheReferenceColumn) {
  EXPECT_DOUBLE_EQ(fDisplay->XToPosition(100), 25);
  fDisplay->ZoomIn(100);
  EXPECT_EQ(fDisplay->ZoomLevel(), 2);
  // At zoom 2 a second has 8 columns, so 25 s lies at virtual column 200; an offset of 100 keeps
  // it at column 100.
  EXPECT_EQ(fDisplay->ScrollOffset(), 100);
  EXPECT_EQ(fDisplay->PositionToX(25), 100);
  fDisplay->ZoomIn(100);
  fDisplay->ZoomIn(100);
  EXPECT_EQ(fDisplay->ZoomLevel(), 8);
  EXPECT_EQ(fDisplay->PositionToX(25), 100);
  fDisplay->ZoomOut(100);
  EXPECT_EQ(fDisplay->ZoomLevel(), 4);
  EXPECT_EQ(fDisplay->PositionToX(25), 100);

  while (fDisplay->ZoomLevel() < 4096) fDisplay->ZoomIn();
  // The zoom doubles up to 4096 and a further step changes nothing; the same holds for zooming out
  // at 1.
  fDisplay->ZoomIn();
  EXPECT_EQ(fDisplay->ZoomLevel(), 4096);
  fDisplay->ZoomOutFull();
  EXPECT_EQ(fDisplay->ZoomLevel(), 1);
  EXPECT_EQ(fDisplay->ScrollOffset(), 0);
  fDisplay->ZoomOut();
  EXPECT_EQ(fDisplay->ZoomLevel(), 1);

  // The wheel zooms around the pointer's column.
  QWheelEvent wheel(QPointF(100, 50), fDisplay->mapToGlobal(QPointF(100, 50)), {}, QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(fDisplay.get(), &wheel);
  EXPECT_EQ(fDisplay->ZoomLevel(), 2);
  EXPECT_EQ(fDisplay->PositionToX(25), 100);
}

TEST_F(TWaveformDisplayGui, TheScrollBarCoversTheVirtualWidthAndLimitsTheOffset) {
  TWaveformScrollInfo info = fDisplay->ScrollInfo();
  EXPECT_TRUE(info.Visible);
  EXPECT_FALSE(info.Enabled);
  EXPECT_EQ(info.Max, 0);

  fDisplay->ZoomIn(0);
  info = fDisplay->ScrollInfo();
  EXPECT_TRUE(info.Enabled);
  // Zoom 2 makes 1024 virtual columns, numbered 0 to 1023.
  EXPECT_EQ(info.Max, 1023);
  EXPECT_EQ(info.Page, 512);
  auto* scrollBar = fDisplay->findChild<QScrollBar*>();
  ASSERT_NE(scrollBar, nullptr);
  scrollBar->setValue(10000);
  // The offset ends at Max minus Page: 1023 - 512 = 511.
  EXPECT_EQ(fDisplay->ScrollOffset(), 511);
  EXPECT_EQ(fDisplay->ScrollInfo().Position, 511);
  // Dragging the waveform keeps the pressed time under the pointer, within the same limits.
  scrollBar->setValue(400);
  // Dragging 100 columns to the right lowers the offset from 400 to 300. The drag below goes 400
  // to the left, which would give 700 and is held at 511.
  Drag(300, Middle(), 400, Middle());
  EXPECT_EQ(fDisplay->ScrollOffset(), 300);
  EXPECT_EQ(scrollBar->value(), 300);
  Drag(100, Middle(), -300, Middle());
  EXPECT_EQ(fDisplay->ScrollOffset(), 511);

  fDisplay->SetOptions({});
  EXPECT_FALSE(fDisplay->ScrollInfo().Visible);
  EXPECT_TRUE(scrollBar->isHidden());
}

TEST_F(TWaveformDisplayGui, PeaksAreAskedForTheVisibleSpanAndAgainWhenTheAnalyserIsReady) {
  fAnalyzer->Final = false;
  Paint();
  ASSERT_EQ(fAnalyzer->Requests.size(), 1u);
  EXPECT_DOUBLE_EQ(fAnalyzer->Requests[0].first, 0);
  // The resolution is in values per second: 512 columns for 128 s ask for 4, one value for each
  // column.
  EXPECT_DOUBLE_EQ(fAnalyzer->Requests[0].second, 4);
  EXPECT_TRUE(fDisplay->IsIncomplete());
  EXPECT_TRUE(fDisplay->IsBusyTimerActive());
  // Repainting alone reuses the data.
  fDisplay->BusyTimerTick();
  Paint();
  EXPECT_EQ(fAnalyzer->Requests.size(), 1u);

  fAnalyzer->Finish();
  ASSERT_TRUE(WaitUntilMessagesIdle());
  Paint();
  ASSERT_EQ(fAnalyzer->Requests.size(), 2u);
  EXPECT_FALSE(fDisplay->IsBusyTimerActive());

  fDisplay->ZoomIn(100);
  Paint();
  ASSERT_EQ(fAnalyzer->Requests.size(), 3u);
  // The first visible column is 100, and at 8 columns per second it stands for 12.5 s.
  EXPECT_DOUBLE_EQ(fAnalyzer->Requests[2].first, 12.5);
  EXPECT_DOUBLE_EQ(fAnalyzer->Requests[2].second, 8);

  fDisplay->ReloadWaveform();
  EXPECT_EQ(fAnalyzer->Cleared, 1);
}

TEST_F(TWaveformDisplayGui, ItPaintsTheItemsWaveformAboveTheTimeLineAndFollowsItsChanges) {
  const QRect waveform = fDisplay->WaveformRect();
  const QRect timeline = fDisplay->TimelineRect();
  EXPECT_EQ(waveform.width(), 512);
  EXPECT_GT(timeline.height(), 4);
  EXPECT_EQ(timeline.top(), waveform.height());
  // The time line ends above the widget's lower edge, which leaves room for the scroll bar.
  EXPECT_LT(timeline.top() + timeline.height(), 200);

  const QRgb normal = qRgb(39, 174, 96);
  const QRgb cue = qRgb(44, 62, 80);
  QImage image = Paint();
  EXPECT_EQ(image.pixel(300, Middle()), normal);
  // A peak of 0.5 does not reach the upper edge, so the background shows there.
  EXPECT_EQ(image.pixel(300, waveform.top() + 2), qRgb(0, 0, 0));

  // A change of the item reaches the display through its queue.
  fItem->SetCuePosition(ptCueIn, 80);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  image = Paint();
  // The cue in at 80 s lies at column 320; column 300 comes before it and takes the colour of the
  // part that is not played.
  EXPECT_EQ(image.pixel(300, Middle()), cue);

  fDisplay->SetItem(nullptr);
  image = Paint();
  // Without an item both areas are plain grey and the earlier waveform must be gone.
  EXPECT_EQ(image.pixel(300, Middle()), qRgb(128, 128, 128));
  EXPECT_EQ(image.pixel(300, timeline.top() + 2), qRgb(128, 128, 128));
}

TEST_F(TWaveformDisplayGui, ThePositionLineMovesWhenThePositionReachesAnotherColumn) {
  TTimeValue position = 25;
  fDisplay->OnGetPosition = [&] { return position; };
  const QRgb line = qRgb(192, 192, 192);
  EXPECT_EQ(Paint().pixel(100, 20), line);
  // 25.1 s gives 100.4, still column 100, so this tick has no reason to move the line.
  position = 25.1;  // the same column
  fDisplay->PositionTimerTick();
  position = 50;
  // The position is already 50, but a repaint alone keeps the line where the last tick left it.
  EXPECT_EQ(Paint().pixel(100, 20), line);
  fDisplay->PositionTimerTick();
  const QImage image = Paint();
  EXPECT_NE(image.pixel(100, 20), line);
  EXPECT_EQ(image.pixel(200, 20), line);
}

TEST_F(TWaveformDisplayGui, EnvelopePointsWinOverNearMarkersButNotOverMarkersHitExactly) {
  const Ref<IEnvelope> envelope = fItem->GetVolumeEnvelope();
  envelope->AddPoint(62.5, -6, QString());  // column 250
  fItem->SetCuePosition(ptOutro, 62.75);     // column 251
  fItem->SetCuePosition(ptRamp1, 63.25);     // column 253
  const int y = Middle();
  // The envelope point is one column away and the marker is hit exactly, so the marker wins.
  EXPECT_EQ(fDisplay->HitTest(251, y).HitType, htCuePosition);
  EXPECT_EQ(fDisplay->HitTest(251, y).CuePositionType, ptOutro);
  TWaveformHitInfo hit = fDisplay->HitTest(249, y);
  EXPECT_EQ(hit.HitType, htEnvelopePoint);
  // The offset is the object's column minus the pointer's: 250 - 249 = 1 here, and 253 - 254 = -1
  // for the ramp marker below. A drag can use it to keep the grip.
  EXPECT_EQ(hit.Offset, 1);
  EXPECT_EQ(hit.EnvelopeDirection, edBelow);
  // A point is hit at any of these heights in its column; the direction tells on which side of the
  // middle the pointer is, and the middle itself counts as below.
  EXPECT_EQ(fDisplay->HitTest(250, y - 40).EnvelopeDirection, edAbove);
  hit = fDisplay->HitTest(254, y);
  EXPECT_EQ(hit.HitType, htCuePosition);
  EXPECT_EQ(hit.CuePositionType, ptRamp1);
  EXPECT_EQ(hit.Offset, -1);
  EXPECT_EQ(fDisplay->HitTest(300, y).HitType, htWaveform);
  // The envelope's two lines at its level there.
  const int height = PeakToPixelHeight(fDisplay->WaveformRect(), envelope->GetValueAtPosition(25, 128));
  EXPECT_EQ(fDisplay->HitTest(100, y - height).HitType, htEnvelope);
  // The lower line mirrors the upper one and lies one row further out.
  EXPECT_EQ(fDisplay->HitTest(100, y + height + 1).HitType, htEnvelope);
  EXPECT_EQ(fDisplay->HitTest(100, y + height + 1).EnvelopeDirection, edBelow);
  EXPECT_EQ(fDisplay->HitTest(100, fDisplay->TimelineRect().top() + 1).HitType, htTimeline);
}

TEST_F(TWaveformDisplayGui, UnsetMarkersAreGrabbedAtTheItemsEdges) {
  const int y = Middle();
  // The fade out is not set, yet it can be picked up at the right edge. The item ends at column
  // 512, so 510 is within reach and 509 is not.
  TWaveformHitInfo hit = fDisplay->HitTest(510, y);
  EXPECT_EQ(hit.HitType, htCuePosition);
  EXPECT_EQ(hit.CuePositionType, ptFadeOut);
  EXPECT_EQ(fDisplay->HitTest(509, y).HitType, htWaveform);
  hit = fDisplay->HitTest(1, y);
  EXPECT_EQ(hit.HitType, htCuePosition);
  EXPECT_EQ(hit.CuePositionType, ptCueIn);
  fItem->SetCuePosition(ptFadeOut, 90);
  // The fade out now has its own place at column 360, so the edge offers the next unset marker,
  // the cue out.
  EXPECT_EQ(fDisplay->HitTest(511, y).CuePositionType, ptCueOut);
  // Not while the item's end lies outside the view.
  fDisplay->ZoomIn(0);
  // Zooming around column 0 moves the item's end to column 1024, far outside the view.
  EXPECT_EQ(fDisplay->HitTest(511, y).HitType, htWaveform);
}

TEST_F(TWaveformDisplayGui, MarkersMoveOnReleaseAndLeaveWhenDraggedOutOfTheWaveform) {
  fItem->SetCuePosition(ptOutro, 62.75);  // column 251
  std::vector<TCuePositionType> selected;
  fDisplay->OnSelectCueMarker = [&](TCuePositionType iType) { selected.push_back(iType); };
  Press(251, Middle());
  MoveTo(300, Middle());
  // Without live update the item keeps its old value during the drag; the release writes 300 / 4 =
  // 75.
  EXPECT_DOUBLE_EQ(fItem->GetCuePosition(ptOutro), 62.75);
  Release(300, Middle());
  EXPECT_DOUBLE_EQ(fItem->GetCuePosition(ptOutro), 75);
  EXPECT_EQ(selected, std::vector<TCuePositionType>{ptOutro});
  // A drag that moves a marker must not seek as well.
  EXPECT_TRUE(fSeeks.empty());

  Drag(300, Middle(), 300, -10);
  // A release above the waveform takes the marker away; a value of 0 or less stands for unset.
  EXPECT_LE(fItem->GetCuePosition(ptOutro), 0);

  // With live update the marker follows the pointer at once.
  fItem->SetCuePosition(ptOutro, 62.75);
  fDisplay->SetOptions(fDisplay->Options() + TWaveformOptions{woLiveUpdate});
  Press(251, Middle());
  MoveTo(400, Middle());
  EXPECT_DOUBLE_EQ(fItem->GetCuePosition(ptOutro), 100);
  Release(400, Middle());
}

TEST_F(TWaveformDisplayGui, EnvelopePointsSnapToTheTopEdgeAndAreRemovedFurtherOut) {
  const Ref<IEnvelope> envelope = fItem->GetVolumeEnvelope();
  const Ref<IEnvelopePoint> point = envelope->AddPoint(62.5, -6, QString());
  // The point is grabbed by its column, 30 rows above the middle. The release 3 rows above the
  // widget is still near enough to snap to the top value 0, and column 260 gives 65 s.
  Drag(250, Middle() - 30, 260, -3);
  ASSERT_EQ(envelope->GetCount(), 1);
  EXPECT_FLOAT_EQ(point->GetValue(), 0);
  EXPECT_DOUBLE_EQ(point->GetPosition(), 65);

  // 20 rows above the edge is too far to snap, so the point is removed.
  Drag(260, 10, 260, -20);
  EXPECT_EQ(envelope->GetCount(), 0);

  // A drag on the envelope line adds a point where it is released.
  const int middle = Middle();
  // The envelope is empty again, so its line runs at the height of value 0.
  const int line = middle - PeakToPixelHeight(fDisplay->WaveformRect(), 0);
  Drag(100, line, 150, middle - 10);
  ASSERT_EQ(envelope->GetCount(), 1);
  // The point belongs to the release at column 150, 150 / 4 = 37.5 s, not to the press at column
  // 100.
  EXPECT_DOUBLE_EQ(envelope->GetItem(0)->GetPosition(), 37.5);
  EXPECT_LT(envelope->GetItem(0)->GetValue(), -10);
}

TEST_F(TWaveformDisplayGui, AClickSeeksToTheTimeOrToTheMarkerClicked) {
  fItem->SetCuePosition(ptOutro, 62.75);
  Press(100, Middle());
  Release(100, Middle());
  Press(252, Middle());
  Release(252, Middle());
  // Column 252 alone would be 63 s. The marker one column to the left is within reach, so the seek
  // goes to its exact time, 62.75.
  EXPECT_EQ(fSeeks, (std::vector<TTimeValue>{25, 62.75}));
  // The click moved no marker, and the one it pressed is drawn where it is.
  EXPECT_DOUBLE_EQ(fItem->GetCuePosition(ptOutro), 62.75);
  // The marker was grabbed one column off; drawing it under the pointer instead of at column 251
  // would colour this pixel.
  EXPECT_EQ(Paint().pixel(252, Middle()), qRgb(39, 174, 96));

  int doubleClicks = 0;
  fDisplay->OnDblClick = [&] { ++doubleClicks; };
  Press(100, Middle());
  Release(100, Middle());
  // Qt sends the double click in place of the second press, so the sequence has two releases.
  Mouse(QEvent::MouseButtonDblClick, 100, Middle(), Qt::LeftButton);
  Release(100, Middle());
  EXPECT_EQ(doubleClicks, 1);
  // Both clicks of the pair still seek, which makes two more than the two from before.
  EXPECT_EQ(fSeeks.size(), 4u);
  fSeeks.resize(2);

  // A read-only view neither seeks nor edits, but the wheel still zooms.
  fDisplay->SetOptions(fDisplay->Options() + TWaveformOptions{woReadOnly});
  Press(100, Middle());
  Release(100, Middle());
  // The drag starts exactly on the marker, so it would move the marker if the view were not
  // read-only.
  Drag(251, Middle(), 300, Middle());
  EXPECT_EQ(fSeeks.size(), 2u);
  EXPECT_DOUBLE_EQ(fItem->GetCuePosition(ptOutro), 62.75);
}

TEST_F(TWaveformDisplayGui, DropsOtherThanCueMarkersTakeTheOrdinaryHandling) {
  int ordinary = 0;
  fDisplay->OnDragDrop = [&](QDropEvent*) { ++ordinary; };
  QMimeData data;
  // Plain text is no cue marker, so the drop must reach OnDragDrop and leave the item's cue in
  // untouched.
  data.setText("item");
  QDropEvent drop(QPointF(100, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // Past the application's drag bookkeeping, which only delivers drops of a real drag.
  static_cast<QObject*>(fDisplay.get())->event(&drop);
  EXPECT_EQ(ordinary, 1);
  EXPECT_DOUBLE_EQ(fItem->GetCuePosition(ptCueIn), 0);
}
