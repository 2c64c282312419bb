/*
 * Draws playlist items as waveform lanes stacked over one time axis, between a title strip and a
 * ruler. SetPlaylist builds the lanes, CalculateLayout gives them their start in seconds, and
 * fResolution (pixels per second) with fOffset (pixels scrolled off to the left) maps seconds to
 * columns. Painting is lazy: changes clear DataValid or ImageValid, and paintEvent reloads peaks
 * and redraws pictures for the lanes it touches. Playlist and analysers report through
 * fMessageQueue, whose handler clears these flags; two timers drive the position line and the busy
 * indicator.
 */
#include "GUI/Editors/TMultiWaveformEditor.h"

#include "GUI/DrawingTools.h"
#include "GUI/ProgressBarDrawing.h"
#include "GUI/WaveformDrawing.h"

#include "Playlist/IMultiPlaylist.h"
#include "Playlist/IMultiTrackContainerPlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PeakAnalyzers.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Files/IPeakAnalyzer.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/IFactoryClass.h"
#include "Classes/Objects/TMainThreadMessageQueue.h"
#include "Classes/Objects/TReadGuard.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Milliseconds, for both timers: about 20 ticks a second.
constexpr int kWaveformTimerInterval = 50;
// The zoomed time line must stay within a 32-bit pixel range.
constexpr double kMaxTimelinePixels = 2147483646.0;
constexpr int kContainerLaneHeight = 20;
constexpr int kMinUsableHeight = 64;

const TWaveformOptions kEditorOptions{woCurrentPositionLine, woCueData,  woCueDataLabel, woCueDataPosition,
                                      woFadeEnvelope,        woVolumeEnvelope, woTimeline, woTitles,
                                      woScrollbar};

// Analysers are freed by the event loop: freeing one joins its worker, which may wait for the
// item's lock that a caller of SetPlaylist can hold.
void ReleaseLater(Ref<IPeakAnalyzer> ioAnalyzer) {
  // The lambda has nothing to do; it carries the reference, which goes when the fired callback is
  // destroyed.
  if (ioAnalyzer) QTimer::singleShot(0, QCoreApplication::instance(), [analyzer = std::move(ioAnalyzer)] {});
}

}  // namespace

TMultiWaveformEditor::TMultiWaveformEditor(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : QWidget(iOwner), fInstance(iInstance), fOptions(kEditorOptions) {
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(true);
  setMouseTracking(true);
  // Qt no longer erases the background, so paintEvent has to fill the whole widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Called by LoadPeakData when a lane first needs peaks, not when the lane is built.
  fPeakAnalyzerFactory = [this](const Ref<IPlaylistItem>& iItem) { return CreatePeakAnalyzerForItem(fInstance, iItem); };
  // Its handle is the observer registered with the playlist and the analysers, so those
  // registrations must be removed while the queue still exists.
  fMessageQueue = std::make_unique<TMainThreadMessageQueue>(fInstance, false, QStringLiteral("TMultiWaveformEditor"));
  fMessageQueue->SetHandlers([this](const Ref<IBaseMessage>& iMessage) { ProcessMessage(iMessage); });
  // Content lanes stand out on a darker ground unless a skin says otherwise.
  fSkin[1].SetColor(wcBackground, 0x404040);
  // The loop index is the lane Level that later selects the skin. Without an instance there is no
  // configuration to read and the defaults stay.
  if (fInstance) {
    IConfiguration& config = *fInstance->GetConfig();
    const QString category = QStringLiteral("skin");
    for (int level = 0; level < 2; ++level) {
      const QString digit = QString::number(level);
      fSkin[level].LoadSkin(config, category, {QStringLiteral("Waveform"), QStringLiteral("Waveform") + digit}, {});
      fSkin[level].LoadSkin(config, category, {QStringLiteral("MixEditor")}, QStringLiteral("Waveform"));
      fSkin[level].LoadSkin(config, category, {QStringLiteral("MixEditor")}, QStringLiteral("Waveform") + digit);
    }
  }
  fHScrollBar = new QScrollBar(Qt::Horizontal, this);
  fVScrollBar = new QScrollBar(Qt::Vertical, this);
  for (QScrollBar* bar : {fHScrollBar, fVScrollBar}) {
    bar->setSingleStep(1);
    bar->setFocusPolicy(Qt::NoFocus);
  }
  connect(fHScrollBar, &QScrollBar::valueChanged, this, [this](int iValue) {
    // UpdateScrollBars blocks signals, so this handles moves of the bar itself. A new offset gives
    // the columns other times, so peaks must be fetched again and not just redrawn.
    if (iValue == fOffset) return;
    fOffset = iValue;
    fTitleImageValid = false;
    fTimelineImageValid = false;
    InvalidateAllData();
  });
  // Scrolling down needs no new data or pictures: paintEvent puts the cached ones at another
  // height.
  connect(fVScrollBar, &QScrollBar::valueChanged, this, [this](int iValue) {
    if (iValue == fVScrollOffset) return;
    fVScrollOffset = iValue;
    update();
  });
  BuildPopupMenu();
  // The vertical bar's strip is not part of the time line. The first resolution is the one
  // FitResolution gives for an empty time line: one second fills the width. CalculateSizes places
  // both scroll bars, so it cannot run before they are created.
  fTotalWidth = std::max(0, width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
  fResolution = fTotalWidth;
  fLastWidth = fTotalWidth;
  CalculateSizes();
  UpdateScrollBars();
  fPositionTimer.start(kWaveformTimerInterval, this);
}

// The lanes are cleared here and not left to the member destructors, because ClearLanes needs the
// queue's handle to unregister from the analysers.
TMultiWaveformEditor::~TMultiWaveformEditor() {
  fPositionTimer.stop();
  fBusyTimer.stop();
  if (fPlaylist) fPlaylist->RemoveObserver(fMessageQueue->GetHandle());
  ClearLanes();
}

// Drops the selection without calling OnChange. While fReleasing is set, GetPlaybackPosition
// answers -1. An analyser is unregistered before it goes to ReleaseLater, as it may live on for a
// while after its lane is gone.
void TMultiWaveformEditor::ClearLanes() {
  fReleasing = true;
  fItemIndex = -1;
  for (const auto& info : fInfo) {
    if (!info->PeakAnalyzer) continue;
    info->PeakAnalyzer->RemoveObserver(fMessageQueue->GetHandle());
    ReleaseLater(std::exchange(info->PeakAnalyzer, {}));
  }
  fInfo.clear();
  fReleasing = false;
}

// Throws before anything is appended if the item is not cueable; SetPlaylist then removes the
// lanes added so far. The returned reference survives later additions, because fInfo holds
// pointers to the lanes.
TWaveformInfo& TMultiWaveformEditor::AddLane(const Ref<IPlaylistItem>& iItem, TWaveformInfoRole iRole) {
  if (!iItem->IsCueable()) throw EMessage(FormatText(Translate("Cannot handle item %s"), {iItem->GetTitle()}));
  auto& info = *fInfo.emplace_back(std::make_unique<TWaveformInfo>());
  info.Item = iItem;
  info.Role = iRole;
  // -1 means that no temporary padding is set; 0 would be a real value that overrides the item's
  // own.
  info.TempPadding = -1;
  return info;
}

// Content lanes directly follow their container, an order CalculateLayout depends on. In expanded
// mode a playlist of A, container B with two tracks, and C becomes the lanes A, B, B1, B2, C.
// fMode is read here, so it must be set before the playlist is.
void TMultiWaveformEditor::BuildLanes() {
  // Held over the whole loop, so that the count and the indexes belong to the same state of the
  // playlist.
  const TReadGuard guard(*fPlaylist);
  for (int i = 0; i < fPlaylist->GetCount(); ++i) {
    const Ref<IPlaylistItem> item = fPlaylist->GetItem(i);
    if (fMode == wemMultiPlaylist) {
      AddLane(item, wirMultiItem).MultiMetadata = fMultiPlaylist->GetMultiMetadata(i);
      continue;
    }
    TWaveformInfo& lane = AddLane(item, wirItem);
    if (fMode != wemPlaylistExpanded) continue;
    const Ref<IMultiTrackContainerPlaylistItem> container = Supports<IMultiTrackContainerPlaylistItem>(item);
    if (!container) continue;
    lane.Expanded = true;
    const Ref<IMultiPlaylist> content = container->GetPlaylist();
    const TReadGuard contentGuard(*content);
    for (int j = 0; j < content->GetCount(); ++j) {
      TWaveformInfo& inner = AddLane(content->GetItem(j), wirSubMultiItem);
      inner.MultiMetadata = content->GetMultiMetadata(j);
      inner.Level = 1;
    }
  }
}

// Setting the same playlist again does nothing. The old one is unregistered before fPlaylist is
// replaced. If an item is refused, the editor is laid out without lanes and the exception goes on
// to the caller, without a call of OnChange.
void TMultiWaveformEditor::SetPlaylist(const Ref<IPlaylist>& iValue) {
  if (iValue == fPlaylist) return;
  if (fPlaylist) fPlaylist->RemoveObserver(fMessageQueue->GetHandle());
  ClearLanes();
  fMultiPlaylist = {};
  fPlaylist = iValue;
  if (fMode == wemMultiPlaylist && fPlaylist) {
    fMultiPlaylist = Supports<IMultiPlaylist>(fPlaylist);
    Q_ASSERT(fMultiPlaylist);
  }
  // The order matters: FitResolution divides by the duration that CalculateLayout finds, and the
  // scroll bars need both the resolution and the lane heights from CalculateSizes.
  const auto layOut = [this] {
    CalculateLayout();
    fResolution = FitResolution();
    fOffset = 0;
    CalculateSizes();
    fTitleImageValid = false;
    fTimelineImageValid = false;
    UpdateScrollBars();
    update();
  };
  if (fPlaylist) {
    fPlaylist->AddObserver(fMessageQueue->GetHandle());
    try {
      BuildLanes();
    } catch (...) {
      ClearLanes();
      layOut();
      throw;
    }
  }
  layOut();
  if (OnChange) OnChange();
}

// The lanes losing and gaining the selection are both redrawn, since RenderLane shows the focus in
// the picture. An index outside the lanes, such as -1 for no selection, is stored as well.
void TMultiWaveformEditor::SetItemIndex(int iValue) {
  if (iValue == fItemIndex) return;
  if (fItemIndex >= 0 && fItemIndex < static_cast<int>(fInfo.size())) fInfo[fItemIndex]->ImageValid = false;
  if (iValue >= 0 && iValue < static_cast<int>(fInfo.size())) fInfo[iValue]->ImageValid = false;
  fItemIndex = iValue;
  update();
  if (OnChange) OnChange();
}

// Seconds of padding, for playlist items alone. A temporary value wins from 0 upwards: with a
// stored padding of 5, TempPadding 0 gives 0 and -1 gives 5.
double TMultiWaveformEditor::LanePadding(const TWaveformInfo& iInfo) const {
  if (iInfo.Role != wirItem) return 0;
  return iInfo.TempPadding >= 0 ? iInfo.TempPadding : iInfo.Item->GetPadding();
}

// Finds the second within the item at which the following one starts. A usable Cue Out limits the
// duration; Start Next, or Fade Out if Start Next is not usable, may bring the point forward. With
// duration 200, Cue Out 190, Start Next 180 and Fade Out 170 the result is 180; without Start Next
// it is 170. Points that are unset or lie before Cue In are passed over.
double TMultiWaveformEditor::NextPoint(const TWaveformInfo& iInfo) const {
  IPlaylistItem& item = *iInfo.Item;
  // The temporary position replaces just the cue point it belongs to; the others still come from
  // the item.
  const auto position = [&](TCuePositionType iType) {
    return iInfo.TempPosition >= 0 && iInfo.TempPositionType == iType ? iInfo.TempPosition
                                                                        : item.GetEffectiveCuePosition(iType);
  };
  const double duration = item.GetDuration();
  const double cueIn = position(ptCueIn);
  double next = duration;
  const double cueOut = position(ptCueOut);
  if (cueOut > 0 && cueOut >= cueIn) next = std::min(cueOut, duration);
  const double startNext = position(ptStartNext);
  const double fadeOut = position(ptFadeOut);
  if (startNext > 0 && startNext >= cueIn)
    next = std::min(startNext, next);
  else if (fadeOut > 0 && fadeOut >= cueIn)
    next = std::min(fadeOut, next);
  return next;
}

// Must run again after a change of offsets, paddings or cue points, stored or temporary. It leaves
// fResolution alone, so the zoom survives such a change.
void TMultiWaveformEditor::CalculateLayout() {
  fTotalDuration = 0;
  fFirstCueIn = 0;
  if (!fInfo.empty()) {
    const auto place = [this](TWaveformInfo& ioInfo, double iOffset) {
      // A lane that has not moved keeps its peaks. A moved one needs new ones, because its
      // DrawOffset depends on where it starts.
      if (ioInfo.PlaybackOffset == iOffset) return;
      ioInfo.PlaybackOffset = iOffset;
      ioInfo.DataValid = false;
      fTitleImageValid = false;
    };
    if (fMode == wemMultiPlaylist) {
      for (const auto& info : fInfo) {
        // Tracks may overlap, so the longest reach counts: offsets 0 and 100 with fade ends 180
        // and 60 give max(180, 160) = 180.
        place(*info, info->TempOffsetUsed ? info->TempOffset : info->MultiMetadata->GetOffset());
        fTotalDuration = std::max(fTotalDuration, info->PlaybackOffset + info->Item->GetFadeEnd());
      }
    } else {
      // Position 0 of the player corresponds to this Cue In on the axis; GetPlaybackPosition and
      // SetPlaybackPosition convert by it. It stays 0 if no item qualifies.
      for (const auto& info : fInfo)
        if (info->Role == wirItem && info->TempPadding == -1 && info->Item->GetPadding() == 0) {
          fFirstCueIn = info->Item->GetCuePosition(ptCueIn);
          break;
        }
      // running is the axis time at which the next sequenced item has to reach its Cue In. If A
      // has its next point at 180 and B a Cue In of 5, A is placed at 0 and B at 180 - 5 = 175.
      // With a next point of 100 in B, running becomes 275.
      double running = 0;
      double start = 0;
      bool first = true;
      for (int i = 0; i < static_cast<int>(fInfo.size()); ++i) {
        TWaveformInfo& info = *fInfo[i];
        info.PreviousItemIndex = -1;
        if (info.Role == wirSubMultiItem) {
          // start is where the last sequenced item was placed: with start at 175, a track offset
          // of 30 puts the lane at 205.
          place(info, start + (info.TempOffsetUsed ? info.TempOffset : info.MultiMetadata->GetOffset()));
          continue;
        }
        const double padding = LanePadding(info);
        // With padding 10, running at 275 and a Cue In of 2, the overlay is placed at 283 and
        // running stays 275.
        if (padding > 0) {
          // An overlay: its Cue In lies "padding" after the point where the next sequenced item
          // starts, and the sequence does not move.
          place(info, padding + (first ? fFirstCueIn : running) - info.Item->GetEffectiveCuePosition(ptCueIn));
          continue;
        }
        if (first) {
          running = 0;
          first = false;
        } else {
          running -= info.Item->GetEffectiveCuePosition(ptCueIn);
        }
        // Searches backwards past content lanes and overlays for the item this one follows; the
        // index stays -1 if there is none.
        for (int j = i - 1; j >= 0; --j)
          if (fInfo[j]->Role == wirItem && fInfo[j]->Item->GetPadding() == 0) {
            info.PreviousItemIndex = j;
            break;
          }
        place(info, running);
        start = running;
        running += NextPoint(info);
      }
      const TWaveformInfo& last = *fInfo.back();
      fTotalDuration = last.PlaybackOffset + last.Item->GetDuration();
    }
  }
  fTimelineImageValid = false;
  // The total duration sets the range of the horizontal bar.
  UpdateScrollBars();
}

// Pixels per second at which everything just fits: 800 pixels for 400 seconds give 2. An empty
// time line must not be divided by.
double TMultiWaveformEditor::FitResolution() const {
  return fTotalDuration == 0 ? fTotalWidth : fTotalWidth / fTotalDuration;
}

// Each zoom step doubles the height: 0 gives 100 pixels, 1 gives 200 and -1 gives 50. An expanded
// container stays a thin strip at any zoom, as its tracks have lanes of their own.
int TMultiWaveformEditor::LaneHeight(const TWaveformInfo& iInfo) const {
  return iInfo.Expanded ? kContainerLaneHeight : static_cast<int>(std::lround(100.0 * std::pow(2.0, fVerticalZoom)));
}

// Stacks title strip, divider, lanes, divider, ruler and horizontal bar from top to bottom.
// Pictures are reallocated if their size changed but marked for redrawing in any case. DataValid
// is not touched, so a caller that changes the width must also call InvalidateAllData, as
// resizeEvent does.
void TMultiWaveformEditor::CalculateSizes() {
  const int scrollBarExtent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  const int usable = std::max(kMinUsableHeight, height() - scrollBarExtent);
  const int titleHeight = QFontMetrics(ToQFont(fSkin[0].GetFont(wfTitle))).height() + 4;
  if (fTitleImage.width() != fTotalWidth || fTitleImage.height() != titleHeight)
    fTitleImage = fTotalWidth > 0 ? QImage(fTotalWidth, titleHeight, QImage::Format_RGB32) : QImage();
  fTitleRect = QRect(0, 0, fTotalWidth, titleHeight + 1);
  fTimelineImage.SetWidth(fTotalWidth);
  fTimelineImage.AdjustHeight(fSkin[0]);
  const int rulerHeight = fTimelineImage.Height();
  fTimelineRect = QRect(0, usable - rulerHeight, fTotalWidth, rulerHeight);
  // The two extra pixels are the dividers: with 384 usable, a title of 20 and a ruler of 30, the
  // lanes get 384 - 21 - 31 = 332.
  fWaveformAreaHeight = usable - (titleHeight + 1) - (rulerHeight + 1);
  fWaveformAreaOffset = titleHeight + 1;
  fWaveformTotalHeight = 0;
  for (const auto& info : fInfo) {
    const int laneHeight = LaneHeight(*info);
    if (info->Image.width() != fTotalWidth || info->Image.height() != laneHeight)
      info->Image = fTotalWidth > 0 ? QImage(fTotalWidth, laneHeight, QImage::Format_RGB32) : QImage();
    info->ImageValid = false;
    fWaveformTotalHeight += laneHeight;
  }
  // One divider pixel between neighbours, so three lanes of 100 take 302. paintEvent steps by the
  // same amounts, and the two must agree or scrolling ends in the wrong place.
  if (fInfo.size() > 1) fWaveformTotalHeight += static_cast<int>(fInfo.size()) - 1;
  // Lanes that became fewer or lower could leave the old offset beyond the end.
  fVScrollOffset = std::min(fVScrollOffset, std::max(0, fWaveformTotalHeight - fWaveformAreaHeight));
  fHScrollBar->setGeometry(0, height() - scrollBarExtent, fTotalWidth, scrollBarExtent);
  fVScrollBar->setGeometry(fTotalWidth, 0, scrollBarExtent, std::max(0, height() - scrollBarExtent));
  fTitleImageValid = false;
  fTimelineImageValid = false;
  update();
}

void TMultiWaveformEditor::SetVerticalZoom(int iValue) {
  if (iValue == fVerticalZoom) return;
  // The limits keep normal lanes between 25 and 1600 pixels. Peaks depend on width and time, so a
  // change of height needs new pictures but no new data.
  fVerticalZoom = std::clamp(iValue, -2, 4);
  CalculateSizes();
  UpdateScrollBars();
  update();
}

// The column is relative to the visible left edge and negative to the left of it: at resolution 2
// and offset 100, second 80 is column 160 - 100 = 60. Far-off times are clamped, since converting
// a value outside the int range is undefined.
int TMultiWaveformEditor::TimeToPixel(double iTime) const {
  const long double pixel = std::trunc(fResolution * iTime - fOffset);
  return static_cast<int>(std::clamp<long double>(pixel, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The inverse of TimeToPixel: column 60 gives (60 + 100) / 2 = 80. A resolution of 0, as in a
// widget without width, yields 0 and avoids the division.
double TMultiWaveformEditor::PixelToTime(int iX) const {
  return fResolution == 0 ? 0 : static_cast<double>((static_cast<long double>(iX) + fOffset) / fResolution);
}

// Takes a pixel position on the zoomed time line and just stores it; refreshing is left to the
// caller. The offset is 0 when everything fits. Otherwise the last pixel is the limit: resolution
// 2 and 1000 seconds allow up to 1999.
void TMultiWaveformEditor::SetOffset(int iX) {
  if (fResolution == 0 || fTotalWidth / fResolution >= fTotalDuration) {
    fOffset = 0;
    return;
  }
  const long double last = std::llround(fResolution * fTotalDuration) - 1;
  fOffset = static_cast<int>(std::clamp<long double>(iX, 0, std::min<long double>(last, kMaxTimelinePixels)));
}

// The zoom methods end here, once resolution and offset are both set. Peaks are computed for a
// resolution, so the old ones cannot be reused.
void TMultiWaveformEditor::ZoomChanged() {
  fTitleImageValid = false;
  fTimelineImageValid = false;
  InvalidateAllData();
  UpdateScrollBars();
}

void TMultiWaveformEditor::ZoomIn(int iRefPoint) {
  // With nothing to show the test below always passes and the resolution would double until it
  // overflows.
  if (fTotalDuration == 0 || fResolution * fTotalDuration * 2 >= kMaxTimelinePixels) return;
  // A negative reference stands for the middle of the view.
  const int reference = iRefPoint < 0 ? fTotalWidth / 2 : std::clamp(iRefPoint, 0, std::max(0, fTotalWidth - 1));
  const double time = PixelToTime(reference);
  fResolution *= 2;
  // Keeps the time under the reference column in place. TimeToPixel has already subtracted the old
  // offset, so it is added back. At resolution 2, offset 100 and reference 300 the time is 200; at
  // resolution 4 the new offset is 700 + 100 - 300 = 500, and 200 * 4 - 500 is column 300 again.
  SetOffset(TimeToPixel(time) + fOffset - reference);
  ZoomChanged();
}

void TMultiWaveformEditor::ZoomOut(int iRefPoint) {
  // Nothing is left to gain once the whole time line fits.
  if (fTotalDuration == 0 || fResolution <= fTotalWidth / fTotalDuration) return;
  const int reference = iRefPoint < 0 ? fTotalWidth / 2 : std::clamp(iRefPoint, 0, std::max(0, fTotalWidth - 1));
  const double time = PixelToTime(reference);
  fResolution /= 2;
  SetOffset(TimeToPixel(time) + fOffset - reference);
  ZoomChanged();
}

void TMultiWaveformEditor::ZoomOutFull() {
  fResolution = FitResolution();
  fOffset = 0;
  ZoomChanged();
}

void TMultiWaveformEditor::ZoomTo(double iLeft, double iRange) {
  // The resolution divides by the range.
  if (iRange <= 0 || fTotalWidth <= 0) return;
  // A width of 800 with left 30 and range 40 gives resolution 20 and offset 600, so seconds 30 to
  // 70 are shown.
  fResolution = fTotalWidth / iRange;
  SetOffset(static_cast<int>(std::clamp<long double>(std::trunc(fResolution * iLeft), 0, kMaxTimelinePixels)));
  ZoomChanged();
}

TWaveformScrollInfo TMultiWaveformEditor::HorizontalScrollInfo() const {
  TWaveformScrollInfo info;
  info.Visible = true;
  // Length of the whole time line in pixels; the bar is enabled only if this exceeds the visible
  // width.
  const long double range = std::llround(fResolution * fTotalDuration);
  if (range > fTotalWidth) {
    info.Enabled = true;
    info.Max = static_cast<int>(std::min<long double>(range, kMaxTimelinePixels));
    info.Page = fTotalWidth;
    info.Position = fOffset;
  }
  return info;
}

void TMultiWaveformEditor::UpdateScrollBars() {
  const TWaveformScrollInfo horizontal = HorizontalScrollInfo();
  {
    // Without the blocker, setRange and setValue could emit valueChanged, and the handler would
    // write the bar's value back to fOffset.
    const QSignalBlocker blocker(fHScrollBar);
    // A Qt bar's value is the page's left edge: its last value is the range less a page.
    fHScrollBar->setRange(0, std::max(0, horizontal.Max - horizontal.Page));
    fHScrollBar->setPageStep(std::max(1, horizontal.Page));
    fHScrollBar->setValue(horizontal.Position);
    fHScrollBar->setEnabled(horizontal.Enabled);
  }
  const QSignalBlocker blocker(fVScrollBar);
  fVScrollBar->setRange(0, std::max(0, fWaveformTotalHeight - fWaveformAreaHeight));
  fVScrollBar->setPageStep(std::max(1, fWaveformAreaHeight));
  fVScrollBar->setValue(fVScrollOffset);
  fVScrollBar->setEnabled(fWaveformTotalHeight > fWaveformAreaHeight);
}

// ImageValid need not be cleared here, because LoadPeakData does so when it fetches the new peaks.
void TMultiWaveformEditor::InvalidateAllData() {
  for (const auto& info : fInfo) info->DataValid = false;
  update();
}

// Keeps the peaks. That is enough for a change of focus, which alters the look of a lane but not
// its data.
void TMultiWaveformEditor::InvalidateAllImages() {
  for (const auto& info : fInfo) info->ImageValid = false;
  fTitleImageValid = false;
  fTimelineImageValid = false;
  update();
}

// Goes further than clearing DataValid: the analyser and its cache are dropped too, so that the
// next paint builds a new one through the factory. An index outside the lanes is ignored.
void TMultiWaveformEditor::InvalidateItemData(int iIndex) {
  if (iIndex < 0 || iIndex >= static_cast<int>(fInfo.size())) return;
  TWaveformInfo& info = *fInfo[iIndex];
  if (info.PeakAnalyzer) {
    info.PeakAnalyzer->RemoveObserver(fMessageQueue->GetHandle());
    info.PeakAnalyzer->ClearCache();
    ReleaseLater(std::exchange(info.PeakAnalyzer, {}));
  }
  info.DataValid = false;
  info.ImageValid = false;
  update();
}

// Fills one peak value per column. GetData returns false while peaks are still missing; DataValid
// is set nevertheless, so that repaints do not ask again until ProcessMessage gets
// kPeakDataReadyMessage and clears it.
void TMultiWaveformEditor::LoadPeakData(TWaveformInfo& ioInfo) {
  ioInfo.PeakData.assign(std::max(0, fTotalWidth), 0.0f);
  if (ioInfo.Item && fTotalWidth > 0) {
    if (!ioInfo.PeakAnalyzer) {
      ioInfo.PeakAnalyzer = fPeakAnalyzerFactory(ioInfo.Item);
      ioInfo.PeakAnalyzer->AddObserver(fMessageQueue->GetHandle());
    }
    // Time within the item at the left edge of the view. Offset 100 at resolution 2 is second 50:
    // a lane starting at 30 gets 20, one starting at 175 gets -125 and so begins further right.
    ioInfo.DrawOffset = fResolution == 0 ? 0 : static_cast<double>(fOffset / fResolution) - ioInfo.PlaybackOffset;
    ioInfo.IncompleteData = !ioInfo.PeakAnalyzer->GetData(ioInfo.DrawOffset, fResolution, ioInfo.PeakData);
  } else {
    ioInfo.IncompleteData = false;
  }
  ioInfo.ImageValid = false;
  ioInfo.DataValid = true;
  // The timer is shared by the lanes, so it may stop only when none of them is waiting any more.
  const bool incomplete =
      std::any_of(fInfo.begin(), fInfo.end(), [](const auto& iInfo) { return iInfo->IncompleteData; });
  if (incomplete)
    fBusyTimer.start(kWaveformTimerInterval, this);
  else
    fBusyTimer.stop();
}

// The flag is set even if there is no picture to draw on; CalculateSizes clears it again when it
// makes a new one.
void TMultiWaveformEditor::RenderLane(TWaveformInfo& ioInfo, int iIndex) {
  ioInfo.ImageValid = true;
  if (ioInfo.Image.isNull()) return;
  QPainter painter(&ioInfo.Image);
  TWaveformView view;
  view.Item = ioInfo.Item;
  view.TempEnvelope = ioInfo.TempEnvelope;
  view.TempPositionType = ioInfo.TempPositionType;
  view.TempPosition = ioInfo.TempPosition;
  // Focus is part of the cached picture, which is why the focus events invalidate the images.
  view.Focused = hasFocus() && iIndex == fItemIndex;
  // The position line is drawn over the cached picture when the control paints, so that a moving
  // preview redraws no lane.
  view.Position = -1;
  view.Resolution = fResolution;
  view.Offset = ioInfo.DrawOffset;
  TWaveformOptions options = fOptions;
  options.Exclude(woCurrentPositionLine);
  // Applies to expanded containers (20 pixels) and to lanes at the lowest zoom (25).
  if (ioInfo.Image.height() < 30) options.Exclude(woCueDataLabel);
  DrawWaveform(fInstance, painter, QRect(QPoint(0, 0), ioInfo.Image.size()), ioInfo.PeakData, view,
               fSkin[ioInfo.Level], options);
}

// A title may use the strip from its lane's start to 4 pixels before the next lane's start: lanes
// at columns 0 and 300 clip the first title at 296. The last lane gets the rest. A lane that
// starts left of the view has its title at column 0, so the title stays readable while scrolling.
void TMultiWaveformEditor::RenderTitles() {
  fTitleImageValid = true;
  if (fTitleImage.isNull()) return;
  const TWaveformSkin& skin = fSkin[0];
  fTitleImage.fill(ToQColor(skin.GetColor(wcTitleBackground)));
  QPainter painter(&fTitleImage);
  painter.setFont(ToQFont(skin.GetFont(wfTitle)));
  painter.setPen(ToQColor(skin.GetFont(wfTitle).Color));
  const int stripWidth = fTitleImage.width();
  const int stripHeight = fTitleImage.height();
  for (std::size_t i = 0; i < fInfo.size(); ++i) {
    const TWaveformInfo& info = *fInfo[i];
    const int start = TimeToPixel(info.PlaybackOffset);
    const int end = TimeToPixel(info.PlaybackOffset + info.Item->GetDuration());
    if (start >= stripWidth || end <= 0) continue;
    const int left = std::max(0, start);
    const int right = i + 1 == fInfo.size()
                          ? stripWidth
                          : std::min(stripWidth, TimeToPixel(fInfo[i + 1]->PlaybackOffset) - 4);
    // The next lane starts too close or even earlier, as overlapping tracks can, and leaves no
    // room.
    if (right <= left) continue;
    painter.save();
    painter.setClipRect(QRect(left, 0, right - left, stripHeight));
    painter.drawText(QRect(left + 2, 1, stripWidth, stripHeight), Qt::AlignLeft | Qt::AlignTop,
                     info.Item->GetTitle() + QStringLiteral("    "));
    painter.restore();
  }
}

// Writes the padding of an overlay to the left of its waveform with a gap of 4 pixels. It relies
// on the WaveformRect that paintEvent has just set, and draws on the widget, not into the cached
// picture.
void TMultiWaveformEditor::PaintPadding(QPainter& ioPainter, const TWaveformInfo& iInfo, int iY) {
  const double padding = LanePadding(iInfo);
  if (padding <= 0) return;
  const TWaveformSkin& skin = fSkin[iInfo.Level];
  const QString text = FormatDuration(QStringLiteral("hh:n!n:ss.zzz"), true, padding);
  ioPainter.setFont(ToQFont(skin.GetFont(wfPadding)));
  const QFontMetrics metrics(ioPainter.font());
  const QRect box(iInfo.WaveformRect.left() - 4 - metrics.horizontalAdvance(text),
                  iY + (iInfo.Image.height() - metrics.height()) / 2, metrics.horizontalAdvance(text),
                  metrics.height());
  ioPainter.fillRect(box, ToQColor(skin.GetColor(wcBackground)));
  ioPainter.setPen(ToQColor(skin.GetFont(wfPadding).Color));
  ioPainter.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
}

// Walks through the lanes that need no painting as well, because their rectangles must be updated
// and y has to advance past them.
void TMultiWaveformEditor::paintEvent(QPaintEvent* iEvent) {
  QPainter painter(this);
  const TWaveformSkin& skin = fSkin[0];
  const QRegion& dirty = iEvent->region();
  painter.fillRect(rect(), ToQColor(skin.GetColor(wcEmptySpace)));
  const int titleHeight = fTitleImage.height();
  painter.save();
  // Keeps partly scrolled lanes out of the title strip and the ruler.
  painter.setClipRect(QRect(0, fWaveformAreaOffset, fTotalWidth, std::max(0, fWaveformAreaHeight)));
  const int positionX = fCurrentPlaybackPosition >= 0 ? TimeToPixel(fCurrentPlaybackPosition) : -1;
  int y = titleHeight - fVScrollOffset;
  for (int i = 0; i < static_cast<int>(fInfo.size()); ++i) {
    TWaveformInfo& info = *fInfo[i];
    const int laneHeight = info.Image.height();
    info.DrawRect = QRect(0, y, fTotalWidth, laneHeight);
    info.WaveformRect = QRect(QPoint(TimeToPixel(info.PlaybackOffset), y),
                              QPoint(TimeToPixel(info.PlaybackOffset + info.Item->GetDuration()), y + laneHeight - 1));
    // A lane outside what is painted keeps its picture (or its need of one) for later.
    if (!dirty.intersects(info.DrawRect)) {
      y += laneHeight + (i + 1 < static_cast<int>(fInfo.size()) ? 1 : 0);
      continue;
    }
    if (!info.DataValid) LoadPeakData(info);
    if (!info.ImageValid) RenderLane(info, i);
    if (info.IncompleteData && !info.Image.isNull()) {
      // The indicator goes onto a copy, so the cached picture stays free of it and can be used
      // again in the next phase.
      fDoubleBuffer = info.Image;
      QPainter buffer(&fDoubleBuffer);
      const double seconds = Clock().Ticks() / 1000.0;
      // One and a half turns a second in 12 steps, taken from the clock and not from a counter, so
      // extra repaints do not speed it up. At 10.5 seconds, 15.75 leaves 0.75, which is phase 9.
      const int phase = static_cast<int>(std::trunc((seconds * 1.5 - std::floor(seconds * 1.5)) * 12)) % 12;
      DrawBusyIndicator(buffer, QPoint(fDoubleBuffer.width() / 2, laneHeight / 2), laneHeight / 8, phase);
      buffer.end();
      painter.drawImage(0, y, fDoubleBuffer);
    } else {
      painter.drawImage(0, y, info.Image);
    }
    if (positionX >= 0 && positionX < fTotalWidth && !info.Image.isNull()) {
      const int lineWidth = std::max(1, fSkin[info.Level].GetDimension(wdPositionLineWidth));
      painter.fillRect(QRect(positionX - lineWidth / 2, y, lineWidth, laneHeight),
                       ToQColor(fSkin[info.Level].GetColor(wcPosition)));
    }
    PaintPadding(painter, info, y);
    y += laneHeight;
    if (i + 1 < static_cast<int>(fInfo.size())) {
      painter.fillRect(QRect(0, y, width(), 1), ToQColor(fSkin[info.Level].GetColor(wcWaveformDivider)));
      y += 1;
    }
  }
  painter.restore();
  if (!fTitleImageValid) RenderTitles();
  painter.drawImage(0, 0, fTitleImage);
  painter.fillRect(QRect(0, titleHeight, fTotalWidth, 1), ToQColor(skin.GetColor(wcTitleDivider)));
  if (!fTimelineImageValid) {
    fTimelineImage.DrawTimeline(skin, fResolution, fOffset, fCurrentPlaybackPosition, fInfo.empty() ? 0 : fFirstCueIn);
    fTimelineImageValid = true;
  }
  painter.drawImage(fTimelineRect.topLeft(), fTimelineImage.Image());
  painter.fillRect(QRect(0, fTimelineRect.top() - 1, fTotalWidth, 1), ToQColor(skin.GetColor(wcTimelineDivider)));
  // Tells PositionTimerTick which column holds the line that has to be erased.
  fLastPaintPositionX = positionX;
}

void TMultiWaveformEditor::resizeEvent(QResizeEvent*) {
  fTotalWidth = std::max(0, width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
  if (fLastWidth != 0) {
    // The same seconds stay visible.
    const long double ratio = static_cast<long double>(fTotalWidth) / fLastWidth;
    // Going from 800 to 400 pixels halves resolution 2 to 1 and offset 100 to 50; the left edge is
    // second 50 before and after.
    fResolution *= ratio;
    fOffset = static_cast<int>(std::trunc(ratio * fOffset));
  } else {
    // A previous width of 0 gives no ratio to scale by.
    fResolution = FitResolution();
  }
  fLastWidth = fTotalWidth;
  CalculateSizes();
  // Peaks hold one value per column, so a new width makes them unusable.
  InvalidateAllData();
  UpdateScrollBars();
}

void TMultiWaveformEditor::focusInEvent(QFocusEvent*) {
  InvalidateAllImages();
}

void TMultiWaveformEditor::focusOutEvent(QFocusEvent*) {
  InvalidateAllImages();
}

// Converts the player's time to axis time, with -1 for no position. With fFirstCueIn at 5, player
// time 10 is shown at 15; SetPlaybackPosition takes the 5 off again.
double TMultiWaveformEditor::GetPlaybackPosition() const {
  if (!OnGetPosition || fReleasing) return -1;
  const double position = OnGetPosition();
  if (position < 0) return -1;
  return fInfo.empty() ? position : position + fFirstCueIn;
}

void TMultiWaveformEditor::SetPlaybackPosition(double iTime) {
  if (OnSetPosition) OnSetPosition(fInfo.empty() ? iTime : iTime - fFirstCueIn);
}

// Returns the region it asked to repaint, empty if the line is still in the same column. When
// zoomed out, many ticks therefore cost no painting.
QRegion TMultiWaveformEditor::PositionTimerTick() {
  if (!OnGetPosition) return {};
  fCurrentPlaybackPosition = GetPlaybackPosition();
  const int x = fCurrentPlaybackPosition >= 0 ? TimeToPixel(fCurrentPlaybackPosition) : -1;
  if (x == fLastPaintPositionX) return {};
  // Lane pictures do not show the position: the old and the new line and the ruler are painted
  // again, nothing else.
  QRegion changed(fTimelineRect);
  // The line crosses lanes of both levels, so the wider of the two counts.
  const int lineWidth = std::max({1, fSkin[0].GetDimension(wdPositionLineWidth), fSkin[1].GetDimension(wdPositionLineWidth)});
  for (const int column : {fLastPaintPositionX, x})
    if (column >= 0) changed += QRect(column - lineWidth, 0, 2 * lineWidth + 1, height());
  fTimelineImageValid = false;
  fLastPaintPositionX = x;
  update(changed);
  return changed;
}

void TMultiWaveformEditor::timerEvent(QTimerEvent* iEvent) {
  if (iEvent->timerId() == fPositionTimer.timerId()) PositionTimerTick();
  if (iEvent->timerId() == fBusyTimer.timerId()) update();
}

// An item change reported by the playlist names the item in its data; other messages are matched
// by sender. A message from an item redraws its lane, while one from an analyser with ready peaks
// makes the lane fetch them.
void TMultiWaveformEditor::ProcessMessage(const Ref<IBaseMessage>& iMessage) {
  const QString type = iMessage->GetMessageType();
  if (type != QLatin1String("PLAYLIST_ITEMCHANGE")) {
    for (const auto& info : fInfo) {
      if (info->Item->GetObjectID() == iMessage->GetSender()) {
        info->ImageValid = false;
        update();
      } else if (type == kPeakDataReadyMessage && info->PeakAnalyzer &&
                 info->PeakAnalyzer->GetObjectID() == iMessage->GetSender()) {
        info->DataValid = false;
        update();
      }
    }
    return;
  }
  // Without data the id is 0, and the layout is still calculated again below.
  const std::int64_t id = iMessage->GetDataCount() > 0 ? iMessage->GetData(0).toLongLong() : 0;
  // Does not stop at the first match, as the same item may have several lanes.
  for (const auto& info : fInfo)
    if (info->Item->GetObjectID() == id) {
      info->ImageValid = false;
      fTitleImageValid = false;
    }
  // A changed cue point or padding can shift the lanes after it; those that move lose their peaks
  // in the process.
  CalculateLayout();
  update();
}
