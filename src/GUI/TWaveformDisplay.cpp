/*
 * Draws one playlist item's waveform in two cached stages: peak values for the visible columns,
 * then an image rendered from them. A change of item, zoom, scroll offset or size marks the peaks
 * stale, while options, skin, focus and playback position mark just the image. paintEvent rebuilds
 * whatever is stale, peaks first, because rebuilding them invalidates the image too. A message
 * queue observes the item and its analyser and asks for repaints, and two timers drive the
 * playback line and the busy indicator.
 */
#include "GUI/TWaveformDisplay.h"

#include "GUI/ProgressBarDrawing.h"
#include "GUI/WaveformDrawing.h"

#include "Playlist/ICueData.h"
#include "Playlist/IEnvelope.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PeakAnalyzers.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Files/IPeakAnalyzer.h"
#include "Classes/Files/TDummyPeakAnalyzer.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TMainThreadMessageQueue.h"

#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QTimerEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kWaveformTimerInterval = 50;
// The zoom starts at 1 and changes by factors of two, so it stays a power of two, halves without
// remainder and reaches this limit after twelve steps.
constexpr int kMaxWaveformZoom = 4096;

const TWaveformOptions kDefaultWaveformOptions{woCurrentPositionLine, woCueData,        woCueDataLabel,
                                               woCueDataPosition,     woFadeEnvelope,   woVolumeEnvelope,
                                               woTimeline,            woScrollbar,      woMouseNavigation};

}  // namespace

TWaveformDisplay::TWaveformDisplay(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : QWidget(iOwner), fInstance(iInstance), fOptions(kDefaultWaveformOptions) {
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(true);
  setMouseTracking(true);
  // The factory is called at the first paint that needs peaks, so an owner can still replace it
  // after construction.
  fPeakAnalyzerFactory = [this](const Ref<IPlaylistItem>& iItem) { return CreatePeakAnalyzerForItem(fInstance, iItem); };
  fMessageQueue = std::make_unique<TMainThreadMessageQueue>(fInstance, false, QStringLiteral("TWaveformDisplay"));
  fMessageQueue->SetHandlers([this](const Ref<IBaseMessage>& iMessage) { ProcessMessage(iMessage); });
  if (fInstance) fSkin.LoadSkin(*fInstance->GetConfig(), QStringLiteral("skin"), {QStringLiteral("Waveform")}, {});
  // Must exist before UpdateLayout and UpdateScrollBar run, as both use it without a null check.
  fScrollBar = new QScrollBar(Qt::Horizontal, this);
  fScrollBar->setSingleStep(1);
  connect(fScrollBar, &QScrollBar::valueChanged, this, [this](int iValue) { ScrollTo(iValue); });
  UpdateLayout();
  UpdateScrollBar();
  fPositionTimer.start(kWaveformTimerInterval, this);
}

// Both observers are removed while the queue still exists, since its handle identifies them. The
// analyser is freed at once rather than handed to the event loop.
TWaveformDisplay::~TWaveformDisplay() {
  fPositionTimer.stop();
  fBusyTimer.stop();
  if (fItem) fItem->RemoveObserver(fMessageQueue->GetHandle());
  ReleasePeakAnalyzer(true);
}

TTimeValue TWaveformDisplay::Duration() const {
  return fItem ? fItem->GetDuration() : 0;
}

bool TWaveformDisplay::HasCueableItem() const {
  return fItem && fItem->IsCueable() && fItem->GetDuration() > 0;
}

// Setting the item already shown returns early and so keeps its zoom and scroll offset.
void TWaveformDisplay::SetItem(const Ref<IPlaylistItem>& iItem) {
  if (iItem == fItem) return;
  if (fItem) fItem->RemoveObserver(fMessageQueue->GetHandle());
  ReleasePeakAnalyzer();
  fBusyTimer.stop();
  fHitInfo = {};
  fMouseMovedWhileDown = false;
  fItem = iItem;
  fPeakData.assign(std::max(0, width()), 0.0f);
  if (fItem) fItem->AddObserver(fMessageQueue->GetHandle());
  fOffset = 0;
  fZoomLevel = 1;
  // Comes after the resets, because ScrollInfo reads the item, the zoom and the offset.
  UpdateScrollBar();
  InvalidateData();
  update();
}

// Options can change the image height through the scroll bar and time line, but not its width, so
// the peaks stay valid and just the image is redrawn.
void TWaveformDisplay::SetOptions(TWaveformOptions iOptions) {
  if (iOptions == fOptions) return;
  fOptions = iOptions;
  UpdateScrollBar();
  UpdateLayout();
  InvalidateImage();
  update();
}

// The observer is removed first in both cases. In the deferred case fPeakAnalyzer is emptied
// immediately, so the next UpdatePeakData creates a new analyser while the old one lives on in the
// timer's lambda.
void TWaveformDisplay::ReleasePeakAnalyzer(bool iNow) {
  if (!fPeakAnalyzer) return;
  fPeakAnalyzer->RemoveObserver(fMessageQueue->GetHandle());
  if (iNow) {
    fPeakAnalyzer = {};
    return;
  }
  // Freeing the analyser joins its worker, which may be waiting for the item's lock, and a caller
  // may hold that lock (the playlist view changes its selection while it synchronises under the
  // playback control's lock): the event loop, which holds none, frees it.
  QTimer::singleShot(0, this, [analyzer = std::exchange(fPeakAnalyzer, {})] {});
}

void TWaveformDisplay::ReloadWaveform() {
  if (!fItem) return;
  // Has to precede the release, which leaves fPeakAnalyzer empty.
  if (fPeakAnalyzer) fPeakAnalyzer->ClearCache();
  ReleasePeakAnalyzer();
  InvalidateData();
  update();
}

// Scales the time to the virtual width and subtracts the scroll offset. With width 800, zoom 2,
// offset 100 and a 100 s item, 25 s gives 1600 * 0.25 - 100 = column 300. Times scrolled out of
// view give negative columns or columns of at least the width.
int TWaveformDisplay::PositionToX(TTimeValue iPosition) const {
  const TTimeValue duration = Duration();
  if (!fItem || duration <= 0 || iPosition > duration) return -1;
  return static_cast<int>(std::trunc(static_cast<double>(width()) * fZoomLevel * (iPosition / duration) - fOffset));
}

// The inverse of PositionToX: in the same example column 300 gives 100 * (300 + 100) / 1600 = 25
// s. Nothing is clamped, so a column outside the control can give a time below 0 or past the end.
TTimeValue TWaveformDisplay::XToPosition(int iX) const {
  if (!fItem || width() <= 0) return 0;
  return Duration() * (static_cast<double>(iX) + fOffset) / (static_cast<double>(width()) * fZoomLevel);
}

// At zoom 1 the whole item fits and the offset must be 0. Otherwise the limit equals the scroll
// bar's last position: width 800 at zoom 4 allows 0 to 2399.
void TWaveformDisplay::SetOffset(int iX) {
  fOffset = fZoomLevel == 1 ? 0 : std::clamp(iX, 0, std::max(0, (fZoomLevel - 1) * width() - 1));
}

void TWaveformDisplay::SetZoom(int iZoomLevel, int iReferenceColumn) {
  const int w = width();
  const int reference = iReferenceColumn < 0 ? w / 2 : std::clamp(iReferenceColumn, 0, std::max(0, w - 1));
  // Read before fZoomLevel changes, as XToPosition depends on it. With width 800 and a 100 s item,
  // zooming from 1 to 2 around column 200 takes 25 s, which lies at virtual column 400 afterwards;
  // the new offset of 200 puts it back at column 200.
  const TTimeValue time = XToPosition(reference);
  fZoomLevel = iZoomLevel;
  // The reference time's column under the new zoom, as a virtual column less the reference column.
  SetOffset(PositionToX(time) + fOffset - reference);
  UpdateScrollBar();
  InvalidateData();
  update();
}

void TWaveformDisplay::ZoomIn(int iReferenceColumn) {
  if (fItem && fZoomLevel < kMaxWaveformZoom) SetZoom(fZoomLevel * 2, iReferenceColumn);
}

void TWaveformDisplay::ZoomOut(int iReferenceColumn) {
  if (fItem && fZoomLevel > 1) SetZoom(fZoomLevel / 2, iReferenceColumn);
}

void TWaveformDisplay::ZoomOutFull() {
  if (!fItem || fZoomLevel <= 1) return;
  fZoomLevel = 1;
  fOffset = 0;
  UpdateScrollBar();
  InvalidateData();
  update();
}

TWaveformScrollInfo TWaveformDisplay::ScrollInfo() const {
  TWaveformScrollInfo info;
  info.Visible = fOptions.Contains(woScrollbar);
  if (!info.Visible) return info;
  info.Enabled = fItem && fZoomLevel != 1;
  if (info.Enabled) {
    info.Max = width() * fZoomLevel - 1;
    info.Page = width();
    info.Position = fOffset;
  }
  return info;
}

void TWaveformDisplay::UpdateScrollBar() {
  const TWaveformScrollInfo info = ScrollInfo();
  fScrollBar->setVisible(info.Visible);
  if (!info.Visible) return;
  // Without the blocker, setRange and setValue could emit valueChanged and so call ScrollTo, which
  // writes fOffset and discards the peaks although the user moved nothing.
  const QSignalBlocker blocker(fScrollBar);
  // The bar's thumb covers a page, so its last position is the range's end less a page.
  fScrollBar->setRange(info.Min, std::max(info.Min, info.Max - info.Page));
  fScrollBar->setPageStep(info.Page);
  fScrollBar->setValue(info.Position);
  fScrollBar->setEnabled(info.Enabled);
}

// Takes the value unclamped, because UpdateScrollBar has already limited the bar's range.
void TWaveformDisplay::ScrollTo(int iValue) {
  if (iValue == fOffset) return;
  fOffset = iValue;
  InvalidateData();
  update();
}

void TWaveformDisplay::LoadSkin(IConfiguration& iConfig, const QString& iCategory, const QStringList& iSections,
                                const QString& iPrefix) {
  fSkin.LoadSkin(iConfig, iCategory, iSections, iPrefix);
  UpdateLayout();
  InvalidateImage();
  update();
}

// Stacks image, time line and scroll bar from top to bottom. A height of 200 with a bar of 16 and
// a time line of 20 leaves 164 for the image, puts the time line at 164 and the bar at 184.
void TWaveformDisplay::UpdateLayout() {
  const int w = width();
  const int scrollBarHeight = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  int imageHeight = height() - (fOptions.Contains(woScrollbar) ? scrollBarHeight : 0);
  fTimelineImage.SetWidth(w);
  if (fOptions.Contains(woTimeline))
    fTimelineImage.AdjustHeight(fSkin);
  else
    fTimelineImage.SetSize(w, 0);
  const int timelineHeight = fTimelineImage.Height();
  imageHeight = std::max(0, imageHeight - timelineHeight);
  // A newly allocated image has undefined pixels, so whoever calls this after a size change must
  // also invalidate the image or the data. With no area the image is null, which RenderImage tests
  // for.
  if (fImage.width() != w || fImage.height() != imageHeight)
    fImage = w > 0 && imageHeight > 0 ? QImage(w, imageHeight, QImage::Format_RGB32) : QImage();
  fWaveformRect = QRect(0, 0, w, imageHeight);
  fTimelineRect = QRect(0, imageHeight, w, timelineHeight);
  fScrollBar->setGeometry(0, height() - scrollBarHeight, w, scrollBarHeight);
}

void TWaveformDisplay::InvalidateData() {
  fDataValid = false;
}

void TWaveformDisplay::InvalidateImage() {
  fImageValid = false;
}

void TWaveformDisplay::UpdatePeakData() {
  const int w = width();
  fPeakData.assign(std::max(0, w), 0.0f);
  const TTimeValue duration = Duration();
  if (!fItem || w < 1 || duration <= 0) {
    // Nothing to analyse: a full block, complete at once.
    MakeRef<TDummyPeakAnalyzer>(fInstance)->GetData(0, 0, fPeakData);
    fResolution = 0;
    fOffsetTV = 0;
    fIncompleteData = false;
  } else {
    if (!fPeakAnalyzer) {
      fPeakAnalyzer = fPeakAnalyzerFactory(fItem);
      fPeakAnalyzer->AddObserver(fMessageQueue->GetHandle());
    }
    // Columns per second, and below it the time at the left edge. Width 800, zoom 2, offset 100
    // and 100 s give 16 columns per second and 6.25 s.
    fResolution = static_cast<long double>(w) * fZoomLevel / duration;
    fOffsetTV = duration * fOffset / (static_cast<double>(w) * fZoomLevel);
    fIncompleteData = !fPeakAnalyzer->GetData(fOffsetTV, fResolution, fPeakData);
  }
  if (fIncompleteData) {
    // Restarting a running timer would begin its interval anew and delay the animation.
    if (!fBusyTimer.isActive()) fBusyTimer.start(kWaveformTimerInterval, this);
  } else {
    fBusyTimer.stop();
  }
  UpdateLayout();
  InvalidateImage();
  // Set even when the peaks are incomplete, so that busy indicator repaints don't query the
  // analyser again; kPeakDataReadyMessage clears it.
  fDataValid = true;
}

void TWaveformDisplay::RenderImage() {
  const TTimeValue position = OnGetPosition ? OnGetPosition() : -1;
  if (fOptions.Contains(woTimeline)) {
    if (HasCueableItem())
      fTimelineImage.DrawTimeline(fSkin, fResolution, fOffset,
                                  fOptions.Contains(woCurrentPositionLine) ? position : -1, 0);
    else
      fTimelineImage.DrawEmpty(fSkin, false);
  }
  if (!fImage.isNull()) {
    QPainter painter(&fImage);
    TWaveformView view;
    view.Item = fItem;
    view.TempEnvelope = fTempEnvelope;
    view.TempPositionType = fTempPositionType;
    view.TempPosition = fTempPosition;
    view.Focused = hasFocus();
    view.Position = position;
    view.Resolution = fResolution;
    view.Offset = fOffsetTV;
    DrawWaveform(fInstance, painter, QRect(0, 0, fImage.width(), fImage.height()), fPeakData, view, fSkin,
                 fOptions);
  }
  // Remembers the column of the position just drawn, which PositionTimerTick compares with the
  // current one.
  fLastPaintPositionX = PositionToX(position);
  fImageValid = true;
}

void TWaveformDisplay::paintEvent(QPaintEvent*) {
  if (!fDataValid) UpdatePeakData();
  if (!fImageValid) RenderImage();
  QPainter painter(this);
  painter.drawImage(0, 0, fImage);
  // Painted on the widget and not into fImage, so an animation step reuses the rendered waveform.
  if (fIncompleteData) {
    const double seconds = Clock().Ticks() / 1000.0;
    // The fraction of 1.5 turns per second, in twelfths: 10.5 s gives 15.75, and 0.75 * 12 is
    // phase 9.
    const int phase = static_cast<int>(std::trunc((seconds * 1.5 - std::floor(seconds * 1.5)) * 12)) % 12;
    DrawBusyIndicator(painter, QPoint(fImage.width() / 2, fImage.height() / 2), fImage.height() / 8, phase);
  }
  if (fTimelineImage.Height() >= 1) painter.drawImage(0, fImage.height(), fTimelineImage.Image());
}

void TWaveformDisplay::resizeEvent(QResizeEvent*) {
  UpdateLayout();
  UpdateScrollBar();
  InvalidateData();
  update();
}

void TWaveformDisplay::focusInEvent(QFocusEvent*) {
  InvalidateImage();
  update();
}

void TWaveformDisplay::focusOutEvent(QFocusEvent*) {
  InvalidateImage();
  update();
}

void TWaveformDisplay::wheelEvent(QWheelEvent* iEvent) {
  if (fOptions.Contains(woMouseNavigation)) {
    const int column = static_cast<int>(iEvent->position().x());
    if (iEvent->angleDelta().y() > 0) ZoomIn(column);
    if (iEvent->angleDelta().y() < 0) ZoomOut(column);
  }
  // Accepted even when navigation is off, so the wheel doesn't scroll a parent widget.
  iEvent->accept();
}

void TWaveformDisplay::ProcessMessage(const Ref<IBaseMessage>& iMessage) {
  // Comparing the sender's ID leaves out late messages from an item shown before. The second test
  // is independent, as one message may satisfy both.
  if (fItem && iMessage->GetSender() == fItem->GetObjectID()) {
    InvalidateImage();
    update();
  }
  if (iMessage->GetMessageType() == kPeakDataReadyMessage) {
    InvalidateData();
    update();
  }
}

void TWaveformDisplay::PositionTimerTick() {
  // Compares columns, not times: 800 columns for 100 s last 0.125 s each, so normal playback
  // redraws on every second or third tick.
  if (OnGetPosition && PositionToX(OnGetPosition()) != fLastPaintPositionX) {
    InvalidateImage();
    update();
  }
}

void TWaveformDisplay::BusyTimerTick() {
  // Invalidates nothing; paintEvent draws the cached image again with the next phase.
  update();
}

void TWaveformDisplay::timerEvent(QTimerEvent* iEvent) {
  if (iEvent->timerId() == fPositionTimer.timerId()) PositionTimerTick();
  if (iEvent->timerId() == fBusyTimer.timerId()) BusyTimerTick();
}
