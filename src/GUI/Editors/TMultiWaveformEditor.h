#pragma once

#include "GUI/Editors/TWaveformInfo.h"
#include "GUI/TWaveformDisplay.h"
#include "GUI/TWaveformSkin.h"
#include "GUI/TWaveformTimelineBitmap.h"

// The hit information and the lanes hold these by value.
#include "Playlist/ICueData.h"
#include "Playlist/IEnvelope.h"
#include "Classes/Base/Ref.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TrevalonGUITypes.h"

#include <QBasicTimer>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class IBaseMessage;
class IFactoryClass;
class IInstanceData;
class IMultiPlaylist;
class IPlaylist;
class QAction;
class QMenu;
class QScrollBar;
class TMessageQueue;

// Several playlist items on one time line, one lane per item with its waveform, cue markers, cue
// data and volume envelope, under a strip of titles and above a time ruler. The lanes' places come
// from the items' cue markers: each sequenced item's Cue In lies at the previous one's Start Next
// (else Fade Out, else Cue Out, else end), padded items lie as overlays, container content at its
// container's start plus its offset. The mouse moves markers, envelope points and items (the
// previous item's Start Next or Fade Out, the item's padding, a multi-playlist entry's offset) on
// provisional values that are written into the items on release, each raising OnAfterOperation.
// Peaks are asked for the visible columns only; lane pictures are cached until marked. Main thread.
class TMultiWaveformEditor : public QWidget {
public:
  using TPeakAnalyzerFactory = std::function<Ref<IPeakAnalyzer>(const Ref<IPlaylistItem>& iItem)>;

  TMultiWaveformEditor(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
  ~TMultiWaveformEditor() override;

  const Ref<IPlaylist>& Playlist() const { return fPlaylist; }
  // Lays the playlist out and shows the whole time line; an item that cannot be shown raises
  // "Cannot handle item %s" and leaves the control empty. None empties it.
  void SetPlaylist(const Ref<IPlaylist>& iValue);
  TWaveformEditorMode Mode() const { return fMode; }
  // Set before the playlist.
  void SetMode(TWaveformEditorMode iValue) { fMode = iValue; }
  int ItemIndex() const { return fItemIndex; }
  void SetItemIndex(int iValue);
  const std::vector<std::unique_ptr<TWaveformInfo>>& Info() const { return fInfo; }
  int VerticalZoom() const { return fVerticalZoom; }
  // Lanes are Round(100 * 2^zoom) pixels high; clamped to -2 .. 4.
  void SetVerticalZoom(int iValue);
  // Where analysers come from (the item's own analyser by default).
  void SetPeakAnalyzerFactory(TPeakAnalyzerFactory iFactory) { fPeakAnalyzerFactory = std::move(iFactory); }

  // Zoom by two keeping the time under pixel iRefPoint in place (negative: the middle).
  void ZoomIn(int iRefPoint = -1);
  void ZoomOut(int iRefPoint = -1);
  void ZoomOutFull();
  // iRange seconds across the width from time-line second iLeft; a range of 0 or less is ignored.
  void ZoomTo(double iLeft, double iRange);
  // Drops the lane's analyser and picture (after its audio changed).
  void InvalidateItemData(int iIndex);

  long double Resolution() const { return fResolution; }
  int Offset() const { return fOffset; }
  double TotalDuration() const { return fTotalDuration; }
  int TotalWidth() const { return fTotalWidth; }
  double FirstCueIn() const { return fFirstCueIn; }
  int VScrollOffset() const { return fVScrollOffset; }
  int WaveformTotalHeight() const { return fWaveformTotalHeight; }
  int WaveformAreaHeight() const { return fWaveformAreaHeight; }
  QRect TimelineRect() const { return fTimelineRect; }
  QRect TitleRect() const { return fTitleRect; }
  const TWaveformSkin& Skin(int iLevel) const { return fSkin[iLevel]; }
  // The horizontal bar: range 0 .. maximum (0 when everything fits), page and position.
  TWaveformScrollInfo HorizontalScrollInfo() const;
  double CurrentPlaybackPosition() const { return fCurrentPlaybackPosition; }
  int LaneHeight(const TWaveformInfo& iInfo) const;

  int TimeToPixel(double iTime) const;
  double PixelToTime(int iX) const;
  TWaveformHitInfo HitTest(int iX, int iY);
  // The layout of time positions, from the items and the provisional values.
  void CalculateLayout();

  // Drags from a view of this program: a playlist (when OnOpenPlaylist is set) or, while a lane is
  // selected, a cue marker type, shown where the pointer is inside the selected lane. True when
  // the source is taken.
  bool DragOver(QObject* iSource, int iX, int iY);
  void DragLeave();
  // A dropped playlist goes to OnOpenPlaylist; a marker is set where the drag last showed it in the
  // selected lane, and cleared when the pointer is outside the lane.
  bool DragDrop(QObject* iSource, int iX, int iY);

  QMenu& PopupMenu() const { return *fPopupMenu; }
  // The context menu's state for a right press at the point, as it pops up there.
  void PreparePopup(int iX, int iY);
  // The context menu's commands on the lane of the last right press.
  void SnapToRamp(TCuePositionType iRamp);
  void AlignRamp(TCuePositionType iRamp);
  QAction* SnapToAction(TCuePositionType iRamp) const;
  QAction* RampOverlayAction(TCuePositionType iRamp) const;
  QAction* EffectsAction() const;

  // The 50 ms window timers: the preview position (repaints when it reaches another pixel) and the
  // busy indicator of lanes whose peaks are still being computed. Returns what it asked to repaint.
  QRegion PositionTimerTick();
  bool IsBusyTimerActive() const { return fBusyTimer.isActive(); }

  // The selected lane changed.
  std::function<void()> OnChange;
  // A playlist was dropped.
  std::function<void(const Ref<IPlaylist>& iPlaylist)> OnOpenPlaylist;
  // The preview position in seconds from the preview start; -1 for none.
  std::function<TTimeValue()> OnGetPosition;
  std::function<void(TTimeValue iPosition)> OnSetPosition;
  // An edit was written into the items.
  std::function<void()> OnAfterOperation;
  // An item's audio changed: the preview must be built again.
  std::function<void()> OnReloadSource;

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
  void keyPressEvent(QKeyEvent* iEvent) override;
  void keyReleaseEvent(QKeyEvent* iEvent) override;
  void contextMenuEvent(QContextMenuEvent* iEvent) override;
  void dragEnterEvent(QDragEnterEvent* iEvent) override;
  void dragMoveEvent(QDragMoveEvent* iEvent) override;
  void dragLeaveEvent(QDragLeaveEvent* iEvent) override;
  void dropEvent(QDropEvent* iEvent) override;
  void timerEvent(QTimerEvent* iEvent) override;

private:
  void ClearLanes();
  void BuildLanes();
  TWaveformInfo& AddLane(const Ref<IPlaylistItem>& iItem, TWaveformInfoRole iRole);
  double LanePadding(const TWaveformInfo& iInfo) const;
  double NextPoint(const TWaveformInfo& iInfo) const;
  double FitResolution() const;
  void CalculateSizes();
  void SetOffset(int iX);
  void ZoomChanged();
  void UpdateScrollBars();
  void InvalidateAllData();
  void InvalidateAllImages();
  void LoadPeakData(TWaveformInfo& ioInfo);
  void RenderLane(TWaveformInfo& ioInfo, int iIndex);
  void RenderTitles();
  void PaintPadding(QPainter& ioPainter, const TWaveformInfo& iInfo, int iY);
  double GetPlaybackPosition() const;
  void SetPlaybackPosition(double iTime);
  void ProcessMessage(const Ref<IBaseMessage>& iMessage);
  void HandleMove(int iX, int iY, Qt::KeyboardModifiers iModifiers);
  void MoveItem(TWaveformInfo& ioLane, double iDelta, Qt::KeyboardModifiers iModifiers);
  void MoveEnvelopePoint(TWaveformInfo& ioLane, int iX, int iY);
  void CommitEdit();
  void UpdateCursor(int iX, int iY);
  void BuildPopupMenu();
  static bool IsRAMFileItem(const Ref<IPlaylistItem>& iItem);
  void BuildEffectsMenu();
  void ApplyEffect(int iTag);
  bool DragCueMarker(QObject* iSource, TCuePositionType& oType) const;
  void AfterOperation();

  Ref<IInstanceData> fInstance;
  int fItemIndex = -1;
  Ref<IPlaylist> fPlaylist;
  Ref<IMultiPlaylist> fMultiPlaylist;
  std::array<TWaveformSkin, 2> fSkin;
  double fFirstCueIn = 0;
  std::vector<std::unique_ptr<TWaveformInfo>> fInfo;
  std::unique_ptr<TMessageQueue> fMessageQueue;
  bool fReleasing = false;
  long double fResolution = 0;
  double fTotalDuration = 0;
  int fTotalWidth = 0;
  int fOffset = 0;
  double fCurrentPlaybackPosition = -1;
  TWaveformEditorMode fMode = wemPlaylistExpanded;
  TWaveformOptions fOptions;
  TWaveformTimelineBitmap fTimelineImage;
  QRect fTimelineRect;
  bool fTimelineImageValid = false;
  QImage fTitleImage;
  QRect fTitleRect;
  bool fTitleImageValid = false;
  int fWaveformAreaHeight = 0;
  int fWaveformAreaOffset = 0;
  int fWaveformTotalHeight = 0;
  int fVScrollOffset = 0;
  int fVerticalZoom = 0;
  QImage fDoubleBuffer;
  int fLastWidth = 0;
  TWaveformHitInfo fHitInfo;
  TWaveformHitInfo fPopupHitInfo;
  bool fMouseMovedWhileDown = false;
  bool fMouseDown = false;
  Qt::KeyboardModifiers fMouseDownShiftState;
  int fLastMouseX = 0;
  int fLastMouseY = 0;
  std::array<QAction*, 3> fMISnapTo{};
  std::array<QAction*, 3> fMIRampOverlay{};
  QAction* fMIEffects = nullptr;
  QMenu* fPopupMenu = nullptr;
  QMenu* fEffectsMenu = nullptr;
  Ref<IPlaylistItem> fPopupNextItem;
  // The file effect classes the "Effects" submenu offers, by tag.
  std::vector<Ref<IFactoryClass>> fEffectClasses;
  int fLastPaintPositionX = -1;
  TTimeValue fLastDragPosition = -1;
  TPeakAnalyzerFactory fPeakAnalyzerFactory;
  QScrollBar* fHScrollBar = nullptr;
  QScrollBar* fVScrollBar = nullptr;
  QBasicTimer fPositionTimer;
  QBasicTimer fBusyTimer;
};
