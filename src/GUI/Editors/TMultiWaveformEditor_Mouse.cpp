// Hit tests, mouse editing, wheel, keys and drops of the multi-item waveform editor. Every edit
// works on the lane's provisional values and is written into the item on release.
#include "GUI/Editors/TMultiWaveformEditor.h"

#include "GUI/ICueMarkerDragSource.h"
#include "GUI/ISerializableListDragSource.h"
#include "GUI/WaveformDrawing.h"

#include "Playlist/ICueData.h"
#include "Playlist/IEnvelope.h"
#include "Playlist/IMultiPlaylist.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Objects/TReadGuard.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Turns pointer, wheel, key and drag input into selection, scrolling, zooming and edits of the
// lanes. A left press stores what HitTest found in fHitInfo, HandleMove works from that stored hit
// until release, and CommitEdit writes the lane's Temp values into the item. A TempPosition or
// TempPadding of -1 means that no provisional value is set. Cue data markers differ: the move sets
// their position directly. Marker drags from other views share the same provisional position, with
// DragOver showing it and DragDrop writing it.
constexpr double kMinStartNext = 0.001;
// How far beyond the previous item's end a moved item still moves that item's marker.
constexpr double kOverlayThreshold = 1.0;
constexpr int kWheelScrollStep = 20;

// Both edges count as inside, since QRect's right() and bottom() are the last pixels of the
// rectangle: left 0 and width 100 accept x from 0 to 99. An empty rectangle contains nothing.
bool Contains(const QRect& iRect, int iX, int iY) {
  return iX >= iRect.left() && iX <= iRect.right() && iY >= iRect.top() && iY <= iRect.bottom();
}

}  // namespace

// Tests the ruler first, then finds the lane, then looks inside it for envelope points, the
// envelope line, cue markers, cue data and unset markers at the edges, in that order. A point in a
// lane that matches none of these is plain waveform. ItemIndex stays -1 on the ruler and outside
// the lanes.
TWaveformHitInfo TMultiWaveformEditor::HitTest(int iX, int iY) {
  TWaveformHitInfo hit;
  hit.ItemIndex = -1;
  hit.HitX = iX;
  hit.HitY = iY;
  hit.HitAbsolutePosition = PixelToTime(iX);
  hit.HitOffset = fOffset;
  if (Contains(fTimelineRect, iX, iY)) {
    hit.HitType = htTimeline;
    return hit;
  }
  for (int i = 0; i < static_cast<int>(fInfo.size()); ++i)
    if (Contains(fInfo[i]->WaveformRect, iX, iY)) {
      hit.ItemIndex = i;
      break;
    }
  if (hit.ItemIndex < 0) return hit;
  const TWaveformInfo& lane = *fInfo[hit.ItemIndex];
  IPlaylistItem& item = *lane.Item;
  // Item times are time-line times less the lane's PlaybackOffset: with an offset of 30, a pointer
  // at second 42 is at second 12 of the item.
  hit.HitPosition = hit.HitAbsolutePosition - lane.PlaybackOffset;
  const TReadGuard guard(item);
  const double duration = item.GetDuration();
  const Ref<IEnvelope> envelope = item.GetVolumeEnvelope();
  const int middle = static_cast<int>(std::trunc(lane.DrawRect.top() + lane.DrawRect.height() / 2.0));
  // The envelope's height is taken at the pointer's own time, so the line test below compares y
  // with the curve in this one column.
  const int envelopeHeight =
      envelope ? PeakToPixelHeight(lane.DrawRect, envelope->GetValueAtPosition(hit.HitPosition, duration)) : 0;
  // The envelope is mirrored about the middle. The half that was grabbed is kept, because a drag
  // needs it to turn y back into a level.
  const TEnvelopeDirection direction = iY >= middle ? edBelow : edAbove;
  const auto pixelOf = [&](double iItemTime) { return TimeToPixel(iItemTime + lane.PlaybackOffset); };
  // The exact pass first: of two objects a pixel apart, the one under the pointer wins.
  for (int tolerance = 0; tolerance <= 1; ++tolerance) {
    if (envelope) {
      const TReadGuard envelopeGuard(*envelope);
      for (int i = 0; i < envelope->GetCount(); ++i) {
        const Ref<IEnvelopePoint> point = envelope->GetItem(i);
        // Points are matched by x alone, so a point can be grabbed at any height in its column and
        // wins over the envelope line there.
        const int distance = pixelOf(point->GetPosition()) - iX;
        if (std::abs(distance) > tolerance) continue;
        hit.HitType = htEnvelopePoint;
        hit.EnvelopePoint = point;
        hit.EnvelopeDirection = direction;
        hit.Offset = std::abs(distance);
        return hit;
      }
      // With the middle at 150 and an envelope height of 40 the lines lie at y 110 and 190; the
      // second pass also accepts 109, 111, 189 and 191.
      if (std::abs(iY - (middle - envelopeHeight)) <= tolerance ||
          std::abs(iY - (middle + envelopeHeight)) <= tolerance) {
        hit.HitType = htEnvelope;
        hit.EnvelopeDirection = direction;
        return hit;
      }
    }
    for (const TCuePositionType type : TEnumTraits<TCuePositionType>::kValues) {
      const double position = item.GetCuePosition(type);
      // A position of 0 means the marker is not set; Cue In, Fade Out and Cue Out are then offered
      // at the item's edges further down.
      if (position <= 0) continue;
      const int distance = pixelOf(position) - iX;
      if (std::abs(distance) > tolerance) continue;
      hit.HitType = htCuePosition;
      hit.CuePositionType = type;
      // The signed distance is kept so that the marker does not jump when dragged: with the marker
      // at 101 and the pointer at 100 it is 1, and HandleMove adds it to each new x.
      hit.Offset = distance;
      return hit;
    }
    if (const Ref<ICueData> cueData = item.GetCueData()) {
      const TReadGuard cueDataGuard(*cueData);
      for (int i = 0; i < cueData->GetCount(); ++i) {
        const Ref<ICueDataItem> marker = cueData->GetItem(i);
        const int distance = pixelOf(marker->GetPosition()) - iX;
        if (std::abs(distance) > tolerance) continue;
        hit.HitType = htCueData;
        hit.CueDataItem = marker;
        hit.Offset = distance;
        return hit;
      }
    }
    // Markers that are not set are grabbed at the item's edges.
    const int start = TimeToPixel(lane.PlaybackOffset);
    // The slack lies on the inner side of the edge: for a start at pixel 100, x 100 matches in the
    // first pass and 101 in the second.
    if (start == iX - tolerance && item.GetCuePosition(ptCueIn) == 0) {
      hit.HitType = htCuePosition;
      hit.CuePositionType = ptCueIn;
      hit.Offset = start - iX + tolerance;
      return hit;
    }
    const int end = TimeToPixel(lane.PlaybackOffset + duration);
    if (end == iX + tolerance) {
      // Fade Out takes the end edge while it is unset, then Cue Out. With both set, the edge
      // counts as waveform.
      for (const TCuePositionType type : {ptFadeOut, ptCueOut})
        if (item.GetCuePosition(type) == 0) {
          hit.HitType = htCuePosition;
          hit.CuePositionType = type;
          hit.Offset = end - iX + tolerance;
          return hit;
        }
    }
  }
  hit.HitType = htWaveform;
  hit.CueDataItem = {};
  return hit;
}

// A right press just records the hit for the menu. A left press selects the lane and prepares the
// provisional values that the drag will change.
void TMultiWaveformEditor::mousePressEvent(QMouseEvent* iEvent) {
  const QPoint point = iEvent->position().toPoint();
  if (iEvent->button() == Qt::RightButton) {
    fPopupHitInfo = HitTest(point.x(), point.y());
    return;
  }
  if (iEvent->button() != Qt::LeftButton) return;
  if (!hasFocus()) setFocus(Qt::MouseFocusReason);
  fHitInfo = HitTest(point.x(), point.y());
  fMouseDown = true;
  fMouseDownShiftState = iEvent->modifiers();
  fMouseMovedWhileDown = false;
  fLastMouseX = point.x();
  fLastMouseY = point.y();
  // Empty space clears the selection. The ruler has no lane either but is not htNone, so a press
  // there leaves the selection alone.
  if (fHitInfo.HitType == htNone)
    SetItemIndex(-1);
  else if (fHitInfo.ItemIndex >= 0)
    SetItemIndex(fHitInfo.ItemIndex);
  if (fHitInfo.ItemIndex < 0) return;
  TWaveformInfo& lane = *fInfo[fHitInfo.ItemIndex];
  switch (fHitInfo.HitType) {
    case htCuePosition:
      // This is the pointer's time, not the marker's. It does no harm on a plain click, because
      // CommitEdit discards it when the pointer has not moved.
      lane.TempPosition = fHitInfo.HitPosition;
      lane.TempPositionType = fHitInfo.CuePositionType;
      break;
    case htEnvelope:
      // The new point goes into a clone, so the item's own envelope stays untouched until release,
      // and a click without movement adds nothing.
      lane.TempEnvelope = Supports<IEnvelope>(lane.Item->GetVolumeEnvelope()->Clone());
      lane.TempEnvelopePoint = lane.TempEnvelope->AddPoint(
          fHitInfo.HitPosition,
          PixelToPeakValue(lane.DrawRect, fHitInfo.HitY, fHitInfo.EnvelopeDirection == edBelow), QString());
      lane.ImageValid = false;
      update();
      break;
    case htEnvelopePoint: {
      const Ref<IEnvelope> envelope = lane.Item->GetVolumeEnvelope();
      const TReadGuard guard(*envelope);
      lane.TempEnvelope = Supports<IEnvelope>(envelope->Clone());
      lane.OriginalTempEnvelopePoint = fHitInfo.EnvelopePoint;
      // The clone's counterpart is found by index, which relies on the clone keeping the order of
      // the points. The original is remembered as well, since CommitEdit must change or remove
      // that object.
      lane.TempEnvelopePoint = lane.TempEnvelope->GetItem(envelope->IndexOf(fHitInfo.EnvelopePoint));
      break;
    }
    default:
      break;
  }
}

void TMultiWaveformEditor::UpdateCursor(int iX, int iY) {
  switch (HitTest(iX, iY).HitType) {
    case htCuePosition:
    case htCueData:
      setCursor(Qt::SplitHCursor);
      break;
    case htEnvelope:
      setCursor(Qt::SizeVerCursor);
      break;
    case htEnvelopePoint:
      setCursor(Qt::SizeAllCursor);
      break;
    default:
      unsetCursor();
  }
}

void TMultiWaveformEditor::mouseMoveEvent(QMouseEvent* iEvent) {
  const QPoint point = iEvent->position().toPoint();
  HandleMove(point.x(), point.y(), iEvent->modifiers());
}

// Also called by the key handlers with the last pointer position, so a changed modifier acts
// without a mouse movement. With no button down it just updates the cursor.
void TMultiWaveformEditor::HandleMove(int iX, int iY, Qt::KeyboardModifiers iModifiers) {
  fLastMouseX = iX;
  fLastMouseY = iY;
  // Once set, the flag holds until the next left press, so a drag that returns to its starting
  // point still counts as a move.
  if (iX != fHitInfo.HitX || iY != fHitInfo.HitY) fMouseMovedWhileDown = true;
  if (!fMouseMovedWhileDown) return;
  if (!fMouseDown) return UpdateCursor(iX, iY);
  const int index = fHitInfo.ItemIndex;
  if (fHitInfo.HitType == htNone) {
    // Panning is reckoned from the offset at the press, so steps do not add up rounding errors:
    // pressed at x 200 with offset 500, a pointer at 150 asks for 550.
    SetOffset(fHitInfo.HitOffset + fHitInfo.HitX - iX);
    fTitleImageValid = false;
    fTimelineImageValid = false;
    InvalidateAllData();
    UpdateScrollBars();
    return;
  }
  if (index < 0 || index >= static_cast<int>(fInfo.size())) return;
  TWaveformInfo& lane = *fInfo[index];
  // The whole distance since the press, not the step since the last move. MoveItem adds it to
  // values still stored in the items, which do not change before release.
  const double delta = PixelToTime(iX) - PixelToTime(fHitInfo.HitX);
  const double duration = lane.Item->GetDuration();
  switch (fHitInfo.HitType) {
    case htWaveform:
      MoveItem(lane, delta, iModifiers);
      CalculateLayout();
      setCursor(Qt::SplitHCursor);
      update();
      break;
    case htCuePosition:
      // Dragged out of its lane, a marker is removed.
      lane.TempPosition = Contains(lane.DrawRect, iX, iY)
                              ? std::clamp(PixelToTime(iX + fHitInfo.Offset) - lane.PlaybackOffset, 0.0, duration)
                              : 0;
      lane.TempPositionType = fHitInfo.CuePositionType;
      lane.DataValid = false;
      CalculateLayout();
      update();
      break;
    case htCueData:
      fHitInfo.CueDataItem->SetPosition(
          std::clamp(PixelToTime(iX + fHitInfo.Offset) - lane.PlaybackOffset, 0.0, duration));
      break;
    case htEnvelope:
    case htEnvelopePoint:
      if (lane.TempEnvelope) MoveEnvelopePoint(lane, iX, iY);
      break;
    default:
      break;
  }
}

// Chooses among three edits: the offset of a container's content or entry, the lane's own padding,
// or the end marker of the previous item. The choice is made anew on each move, and CommitEdit
// later reads it back from the Temp values.
void TMultiWaveformEditor::MoveItem(TWaveformInfo& ioLane, double iDelta, Qt::KeyboardModifiers iModifiers) {
  if (ioLane.Role != wirItem) {
    // A content item or an entry never starts before the time line's start (its container's).
    ioLane.TempOffset = std::max(ioLane.MultiMetadata->GetOffset() + iDelta, -ioLane.Item->GetCuePosition(ptCueIn));
    // A flag marks the offset as provisional because no negative value could: with Cue In at 5 the
    // offset may go down to -5.
    ioLane.TempOffsetUsed = true;
    ioLane.DataValid = false;
    return;
  }
  const double padding = ioLane.Item->GetPadding();
  // Control counts as it was at the press, while Shift below is read live. A positive TempPadding
  // keeps the drag in this branch; once it is dragged back to 0, the next move can reach the
  // previous item's marker again.
  if (fMouseDownShiftState.testFlag(Qt::ControlModifier) || padding > 0 || ioLane.TempPadding > 0) {
    ioLane.TempPadding = std::max(0.0, padding + iDelta);
    return;
  }
  if (ioLane.PreviousItemIndex < 0) return;
  TWaveformInfo& previous = *fInfo[ioLane.PreviousItemIndex];
  IPlaylistItem& item = *previous.Item;
  previous.TempPositionType = iModifiers.testFlag(Qt::ShiftModifier) ? ptFadeOut : ptStartNext;
  const double end = item.GetEffectivePlaybackEnd() + iDelta;
  const double duration = item.GetDuration();
  // For a previous item of 200 s that ends at 190, a delta of 8 puts the marker at 198 and one of
  // 10.5 is held at 200. A delta of 12 gives 202, beyond the threshold, so the lane gets a padding
  // of 12 instead.
  if (end <= duration + kOverlayThreshold) {
    const double low = std::max(item.GetCuePosition(ptCueIn), kMinStartNext);
    previous.TempPosition = std::clamp(end, low, std::max(low, duration));
    // A negative padding tells CommitEdit to write the previous item's marker rather than this
    // lane's padding.
    ioLane.TempPadding = -1;
  } else {
    // Far beyond the previous item's end the item turns into an overlay.
    previous.TempPosition = -1;
    ioLane.TempPadding = std::max(0.0, padding + iDelta);
  }
  previous.DataValid = false;
}

void TMultiWaveformEditor::MoveEnvelopePoint(TWaveformInfo& ioLane, int iX, int iY) {
  // The inner max keeps the range valid for std::clamp when the total width is 0.
  const int x = std::clamp(iX + fHitInfo.Offset, 0, std::max(0, fTotalWidth - 1));
  const int top = ioLane.DrawRect.top();
  const int bottom = ioLane.DrawRect.bottom() + 1;
  int y = iY;
  // Up to five pixels outside the lane still count as its edge, so the extreme levels are easy to
  // reach. With top 100 and height 80, y 95 becomes 100 and 184 becomes 179, while 94 or 185 takes
  // the point out.
  if (y >= top - 5 && y <= top) y = top;
  if (y >= bottom - 1 && y <= bottom + 4) y = bottom - 1;
  // Adding and removing happen just when the state changes, so repeated moves neither insert the
  // point twice nor remove it twice. TempEnvelopePoint keeps the object alive while it is out of
  // the envelope.
  const bool present = ioLane.TempEnvelope->IndexOf(ioLane.TempEnvelopePoint) >= 0;
  if (y < top || y > bottom - 1) {
    // Dragged out of the lane: deleted on release unless brought back.
    if (present) ioLane.TempEnvelope->Remove(ioLane.TempEnvelopePoint);
  } else {
    if (!present) ioLane.TempEnvelope->Add(ioLane.TempEnvelopePoint);
    ioLane.TempEnvelopePoint->SetPosition(
        std::clamp(PixelToTime(x) - ioLane.PlaybackOffset, 0.0, static_cast<double>(ioLane.Item->GetDuration())));
    ioLane.TempEnvelopePoint->SetValue(PixelToPeakValue(ioLane.DrawRect, y, fHitInfo.EnvelopeDirection == edBelow));
  }
  ioLane.ImageValid = false;
  update();
}

void TMultiWaveformEditor::AfterOperation() {
  if (OnAfterOperation) OnAfterOperation();
}

// fHitInfo is left as it is after the commit, because a double click that follows still reads it.
void TMultiWaveformEditor::mouseReleaseEvent(QMouseEvent* iEvent) {
  if (iEvent->button() != Qt::LeftButton) return;
  fMouseDown = false;
  unsetCursor();
  CommitEdit();
  if (fHitInfo.HitType == htTimeline) SetPlaybackPosition(PixelToTime(iEvent->position().toPoint().x()));
}

// Each case takes its provisional values, clears them, writes the item and calls done. A drag that
// ends with nothing provisional leaves the items unchanged.
void TMultiWaveformEditor::CommitEdit() {
  const int index = fHitInfo.ItemIndex;
  if (index < 0 || index >= static_cast<int>(fInfo.size())) return;
  TWaveformInfo& lane = *fInfo[index];
  // Runs after the provisional values are cleared, so the layout comes from the items themselves,
  // and before AfterOperation, so a listener finds the layout up to date.
  const auto done = [this](TWaveformInfo& ioLane) {
    ioLane.DataValid = false;
    ioLane.ImageValid = false;
    fTitleImageValid = false;
    CalculateLayout();
    update();
  };
  switch (fHitInfo.HitType) {
    case htCuePosition:
      if (fMouseMovedWhileDown) {
        const double position = lane.TempPosition;
        lane.TempPosition = -1;
        // A marker dragged out of its lane arrives here as 0, which unsets it.
        lane.Item->SetCuePosition(fHitInfo.CuePositionType, std::max(0.0, position));
        done(lane);
        AfterOperation();
      } else {
        // A click on a marker moves nothing.
        lane.TempPosition = -1;
        done(lane);
      }
      break;
    case htWaveform:
      if (!fMouseMovedWhileDown) break;
      if (lane.Role != wirItem) {
        lane.MultiMetadata->SetOffset(lane.TempOffset);
        lane.TempOffsetUsed = false;
        done(lane);
        AfterOperation();
      } else if (lane.TempPadding < 0) {
        if (lane.PreviousItemIndex < 0) break;
        TWaveformInfo& previous = *fInfo[lane.PreviousItemIndex];
        if (previous.TempPosition < 0) break;
        const double position = previous.TempPosition;
        previous.TempPosition = -1;
        // The marker type was chosen by the last move, so the state of Shift at that moment
        // decides between Fade Out and Start Next.
        previous.Item->SetCuePosition(previous.TempPositionType, position);
        done(previous);
        AfterOperation();
      } else {
        const double padding = lane.TempPadding;
        lane.TempPadding = -1;
        if (lane.PreviousItemIndex >= 0) fInfo[lane.PreviousItemIndex]->TempPosition = -1;
        lane.Item->SetPadding(padding);
        done(lane);
        AfterOperation();
      }
      break;
    case htEnvelopePoint:
      if (lane.TempEnvelope) {
        const Ref<IEnvelope> envelope = lane.Item->GetVolumeEnvelope();
        // A point absent from the clone was dragged out of the lane and is deleted. Otherwise the
        // original object takes over the clone's values and keeps its place as the item's point.
        if (lane.TempEnvelope->IndexOf(lane.TempEnvelopePoint) < 0)
          envelope->Remove(lane.OriginalTempEnvelopePoint);
        else
          lane.OriginalTempEnvelopePoint->Assign(lane.TempEnvelopePoint);
        lane.TempEnvelope = {};
        lane.TempEnvelopePoint = {};
        lane.OriginalTempEnvelopePoint = {};
        done(lane);
        AfterOperation();
      }
      break;
    case htEnvelope:
      if (lane.TempEnvelope) {
        // Both a click without movement and a new point dragged out of the lane leave the item's
        // envelope as it was, and raise no OnAfterOperation.
        const bool added = fMouseMovedWhileDown && lane.TempEnvelope->IndexOf(lane.TempEnvelopePoint) >= 0;
        if (added)
          lane.Item->GetVolumeEnvelope()->AddPoint(lane.TempEnvelopePoint->GetPosition(),
                                                   lane.TempEnvelopePoint->GetValue(), QString());
        lane.TempEnvelope = {};
        lane.TempEnvelopePoint = {};
        done(lane);
        if (added) AfterOperation();
      }
      break;
    default:
      break;
  }
}

// Works from the hit of the first press. The base class call comes last because Qt's default
// handler passes the event on to mousePressEvent, which replaces fHitInfo.
void TMultiWaveformEditor::mouseDoubleClickEvent(QMouseEvent* iEvent) {
  const int index = fHitInfo.ItemIndex;
  const TWaveformInfo* lane = index >= 0 && index < static_cast<int>(fInfo.size()) ? fInfo[index].get() : nullptr;
  switch (fHitInfo.HitType) {
    case htNone:
    case htWaveform:
    case htTimeline:
      SetPlaybackPosition(PixelToTime(fHitInfo.HitX));
      break;
    case htCuePosition:
      // Marker positions are item times, so the lane's PlaybackOffset turns them into time-line
      // seconds.
      if (lane) SetPlaybackPosition(lane->Item->GetCuePosition(fHitInfo.CuePositionType) + lane->PlaybackOffset);
      break;
    case htCueData:
      if (lane) SetPlaybackPosition(fHitInfo.CueDataItem->GetPosition() + lane->PlaybackOffset);
      break;
    default:
      break;
  }
  // The second press of a double click is a press as well.
  QWidget::mouseDoubleClickEvent(iEvent);
}

void TMultiWaveformEditor::keyPressEvent(QKeyEvent* iEvent) {
  QWidget::keyPressEvent(iEvent);
  // Shift pressed mid-drag switches between Start Next and Fade Out at once.
  HandleMove(fLastMouseX, fLastMouseY, iEvent->modifiers());
}

void TMultiWaveformEditor::keyReleaseEvent(QKeyEvent* iEvent) {
  QWidget::keyReleaseEvent(iEvent);
  HandleMove(fLastMouseX, fLastMouseY, iEvent->modifiers());
}

void TMultiWaveformEditor::wheelEvent(QWheelEvent* iEvent) {
  iEvent->accept();
  // The horizontal delta stands in when there is no vertical one, and a wheel event with neither
  // does nothing.
  const int delta = iEvent->angleDelta().y() != 0 ? iEvent->angleDelta().y() : iEvent->angleDelta().x();
  if (delta == 0) return;
  const bool up = delta > 0;
  // Shift scrolls the lanes, Control changes their height, and without either the time line zooms
  // around the pointer. Shift wins when both are held.
  if (iEvent->modifiers().testFlag(Qt::ShiftModifier)) {
    fVScrollOffset = up ? std::max(0, fVScrollOffset - kWheelScrollStep) : fVScrollOffset + kWheelScrollStep;
    CalculateSizes();
    UpdateScrollBars();
    update();
  } else if (iEvent->modifiers().testFlag(Qt::ControlModifier)) {
    SetVerticalZoom(fVerticalZoom + (up ? 1 : -1));
  } else if (up) {
    ZoomIn(static_cast<int>(iEvent->position().x()));
  } else {
    ZoomOut(static_cast<int>(iEvent->position().x()));
  }
}

// Needs a selected lane as well as a source that names a marker type; oType is meaningful just
// when this returns true.
bool TMultiWaveformEditor::DragCueMarker(QObject* iSource, TCuePositionType& oType) const {
  auto* source = dynamic_cast<ICueMarkerDragSource*>(iSource);
  return fItemIndex >= 0 && fItemIndex < static_cast<int>(fInfo.size()) && source &&
         source->GetSelectedPositionType(oType);
}

namespace {

Ref<IPlaylist> DraggedPlaylist(QObject* iSource) {
  auto* source = dynamic_cast<ISerializableListDragSource*>(iSource);
  if (!source || !source->HasDragData(IPlaylist::IID)) return {};
  return Supports<IPlaylist>(source->GetDragData(IPlaylist::IID));
}

}  // namespace

bool TMultiWaveformEditor::DragOver(QObject* iSource, int iX, int iY) {
  if (OnOpenPlaylist) {
    auto* source = dynamic_cast<ISerializableListDragSource*>(iSource);
    if (source && source->HasDragData(IPlaylist::IID)) return true;
  }
  TCuePositionType type = ptCueIn;
  if (!DragCueMarker(iSource, type)) return false;
  TWaveformInfo& lane = *fInfo[fItemIndex];
  if (!Contains(lane.WaveformRect, iX, iY)) {
    // Outside the selected lane counts as leaving it.
    DragLeave();
    return true;
  }
  // The marker is shown through the same provisional values as a mouse drag, so the item is
  // unchanged until the drop.
  lane.TempPositionType = type;
  lane.TempPosition = PixelToTime(iX) - lane.PlaybackOffset;
  lane.DataValid = false;
  CalculateLayout();
  update();
  return true;
}

void TMultiWaveformEditor::DragLeave() {
  if (fItemIndex < 0 || fItemIndex >= static_cast<int>(fInfo.size())) return;
  TWaveformInfo& lane = *fInfo[fItemIndex];
  // The position is saved before it is cleared because DragDrop reads it afterwards; it is -1 when
  // no marker was shown.
  fLastDragPosition = lane.TempPosition;
  lane.TempPosition = -1;
  lane.DataValid = false;
  CalculateLayout();
  update();
}

bool TMultiWaveformEditor::DragDrop(QObject* iSource, int iX, int iY) {
  if (OnOpenPlaylist)
    if (const Ref<IPlaylist> playlist = DraggedPlaylist(iSource)) {
      OnOpenPlaylist(playlist);
      return true;
    }
  TCuePositionType type = ptCueIn;
  if (!DragCueMarker(iSource, type)) return false;
  // The position last shown inside the lane counts; a drop outside the lane (nothing shown)
  // clears the marker.
  DragOver(iSource, iX, iY);
  // Moves the shown position into fLastDragPosition. Dropped at second 12.5 of the item, 12.5 is
  // written; outside the lane DragOver has already cleared it, so -1 is saved and the max below
  // turns it into 0.
  DragLeave();
  TWaveformInfo& lane = *fInfo[fItemIndex];
  lane.Item->SetCuePosition(type, std::max<TTimeValue>(0, fLastDragPosition));
  fLastDragPosition = -1;
  lane.DataValid = false;
  CalculateLayout();
  update();
  AfterOperation();
  return true;
}

void TMultiWaveformEditor::dragEnterEvent(QDragEnterEvent* iEvent) {
  // Qt sends move events just after an accepted enter event, so entering goes through the same
  // test.
  dragMoveEvent(iEvent);
}

void TMultiWaveformEditor::dragMoveEvent(QDragMoveEvent* iEvent) {
  const QPoint point = iEvent->position().toPoint();
  if (DragOver(iEvent->source(), point.x(), point.y()))
    iEvent->acceptProposedAction();
  else
    iEvent->ignore();
}

void TMultiWaveformEditor::dragLeaveEvent(QDragLeaveEvent*) {
  DragLeave();
}

void TMultiWaveformEditor::dropEvent(QDropEvent* iEvent) {
  const QPoint point = iEvent->position().toPoint();
  if (DragDrop(iEvent->source(), point.x(), point.y())) iEvent->acceptProposedAction();
}
