#pragma once

#include "GUI/TWaveformSkin.h"
#include "GUI/TWaveformTimelineBitmap.h"

#include "Classes/Base/Ref.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TrevalonGUITypes.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Playlist/ICueData.h"
#include "Playlist/IPlaylistItem.h"

#include <QBasicTimer>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>

class IBaseMessage;
class IConfiguration;
class IEnvelope;
class IEnvelopePoint;
class IInstanceData;
class IPeakAnalyzer;
class QScrollBar;
class TMessageQueue;

enum TWaveformHitType : int { htNone, htWaveform, htCuePosition, htCueData, htEnvelope, htEnvelopePoint, htTimeline };
// Which of the two mirrored envelope lines.
enum TEnvelopeDirection : int { edAbove, edBelow };

// What lies under the pointer.
struct TWaveformHitInfo {
  int ItemIndex = 0;
  int HitX = 0;
  int HitY = 0;
  TWaveformHitType HitType = htNone;
  // From the pointer to the object hit, in pixels.
  int Offset = 0;
  TCuePositionType CuePositionType = ptCueIn;
  Ref<ICueDataItem> CueDataItem;
  // The item time under the pointer, seconds.
  double HitPosition = 0;
  double HitAbsolutePosition = 0;
  // The scroll offset at the time of the hit.
  int HitOffset = 0;
  Ref<IEnvelopePoint> EnvelopePoint;
  TEnvelopeDirection EnvelopeDirection = edAbove;
};

// The horizontal scroll bar as the control sets it: range Min .. Max over the virtual width, a page
// of the control's width.
struct TWaveformScrollInfo {
  bool Visible = false;
  bool Enabled = false;
  int Min = 0;
  int Max = 0;
  int Page = 0;
  int Position = 0;
};

// The waveform of one playlist item with its cue markers, cue data, fade and volume envelopes,
// playback position and time line; zooms (1 to 4096 times the width) and scrolls, and unless read
// only lets the user move markers, edit the envelope and drop a marker type from a cue marker list.
// Peaks come from the item's analyser; the owner supplies the playback position and takes seek
// requests through the events. Main thread.
class TWaveformDisplay : public QWidget {
public:
  using TPeakAnalyzerFactory = std::function<Ref<IPeakAnalyzer>(const Ref<IPlaylistItem>& iItem)>;

  TWaveformDisplay(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
  ~TWaveformDisplay() override;

  Ref<IPlaylistItem> Item() const { return fItem; }
  // Resets zoom and scroll and shows the item (none: the inactive colour).
  void SetItem(const Ref<IPlaylistItem>& iItem);
  const TWaveformSkin& Skin() const { return fSkin; }
  // Loads skin values over the current ones (see TWaveformSkin::LoadSkin) and repaints.
  void LoadSkin(IConfiguration& iConfig, const QString& iCategory, const QStringList& iSections,
                const QString& iPrefix);
  TWaveformOptions Options() const { return fOptions; }
  void SetOptions(TWaveformOptions iOptions);
  // Where analysers come from (the item's own analyser by default).
  void SetPeakAnalyzerFactory(TPeakAnalyzerFactory iFactory) { fPeakAnalyzerFactory = std::move(iFactory); }

  // Zoom by two around a column (negative: the middle), keeping that column's time in place.
  void ZoomIn(int iReferenceColumn = -1);
  void ZoomOut(int iReferenceColumn = -1);
  void ZoomOutFull();
  // Drops the item's computed peaks so that they are computed afresh.
  void ReloadWaveform();
  void ReleasePeakAnalyzer(bool iNow = false);

  int ZoomLevel() const { return fZoomLevel; }
  int ScrollOffset() const { return fOffset; }
  long double Resolution() const { return fResolution; }
  TTimeValue OffsetTime() const { return fOffsetTV; }
  QRect WaveformRect() const { return fWaveformRect; }
  QRect TimelineRect() const { return fTimelineRect; }
  TWaveformScrollInfo ScrollInfo() const;
  const TWaveformHitInfo& LastHit() const { return fHitInfo; }
  bool IsIncomplete() const { return fIncompleteData; }
  bool IsBusyTimerActive() const { return fBusyTimer.isActive(); }

  // The column of an item time (-1 without an item, for a duration of 0 or a time beyond it) and
  // the time of a column.
  int PositionToX(TTimeValue iPosition) const;
  TTimeValue XToPosition(int iX) const;
  TWaveformHitInfo HitTest(int iX, int iY);

  // The 50 ms timers: the position check (repaints when the position reached another column) and
  // the busy indicator's animation.
  void PositionTimerTick();
  void BusyTimerTick();

  std::function<void(TCuePositionType iType)> OnSelectCueMarker;
  std::function<void(const Ref<ICueDataItem>& iItem)> OnSelectCueDataItem;
  std::function<TTimeValue()> OnGetPosition;
  std::function<void(TTimeValue iPosition)> OnSetPosition;
  // The ordinary handling of presses, drags and drops that are not cue marker drags.
  std::function<void(QMouseEvent* iEvent)> OnMouseDown;
  std::function<void()> OnDblClick;
  std::function<void(QDragMoveEvent* iEvent)> OnDragOver;
  std::function<void(QDropEvent* iEvent)> OnDragDrop;

protected:
  void paintEvent(QPaintEvent* iEvent) override;
  void resizeEvent(QResizeEvent* iEvent) override;
  void focusInEvent(QFocusEvent* iEvent) override;
  void focusOutEvent(QFocusEvent* iEvent) override;
  void wheelEvent(QWheelEvent* iEvent) override;
  void mousePressEvent(QMouseEvent* iEvent) override;
  void mouseMoveEvent(QMouseEvent* iEvent) override;
  void mouseReleaseEvent(QMouseEvent* iEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* iEvent) override;
  void dragEnterEvent(QDragEnterEvent* iEvent) override;
  void dragMoveEvent(QDragMoveEvent* iEvent) override;
  void dragLeaveEvent(QDragLeaveEvent* iEvent) override;
  void dropEvent(QDropEvent* iEvent) override;
  void timerEvent(QTimerEvent* iEvent) override;

private:
  TTimeValue Duration() const;
  bool HasCueableItem() const;
  bool IsReadOnly() const { return fOptions.Contains(woReadOnly); }
  void SetOffset(int iX);
  void UpdateScrollBar();
  void ScrollTo(int iValue);
  void UpdateLayout();
  void InvalidateData();
  void InvalidateImage();
  void UpdatePeakData();
  void RenderImage();
  void ProcessMessage(const Ref<IBaseMessage>& iMessage);
  void SetZoom(int iZoomLevel, int iReferenceColumn);
  bool DragCueMarker(QDropEvent* iEvent);
  void MoveEnvelopePoint(int iX, int iY);
  void ClearTempEnvelope();

  Ref<IInstanceData> fInstance;
  std::unique_ptr<TMessageQueue> fMessageQueue;
  Ref<IPlaylistItem> fItem;
  Ref<IPeakAnalyzer> fPeakAnalyzer;
  TPeakAnalyzerFactory fPeakAnalyzerFactory;
  TSingleArray fPeakData;
  int fZoomLevel = 1;
  int fOffset = 0;
  TTimeValue fOffsetTV = 0;
  long double fResolution = 0;
  int fLastPaintPositionX = -1;
  TWaveformHitInfo fHitInfo;
  bool fMouseMovedWhileDown = false;
  bool fMouseDown = false;
  bool fIncompleteData = false;
  QImage fImage;
  TWaveformTimelineBitmap fTimelineImage;
  QRect fWaveformRect;
  QRect fTimelineRect;
  TWaveformOptions fOptions;
  TWaveformSkin fSkin;
  bool fDataValid = false;
  bool fImageValid = false;
  bool fPositionDragDrop = false;
  TTimeValue fTempPosition = -1;
  TCuePositionType fTempPositionType = ptCueIn;
  TTimeValue fLastDragPosition = -1;
  Ref<IEnvelope> fTempEnvelope;
  Ref<IEnvelopePoint> fTempEnvelopePoint;
  Ref<IEnvelopePoint> fOriginalTempEnvelopePoint;
  QScrollBar* fScrollBar = nullptr;
  QBasicTimer fPositionTimer;
  QBasicTimer fBusyTimer;
};
