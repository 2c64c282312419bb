// Hit tests, mouse editing and cue marker drops of the waveform display.
#include "GUI/TWaveformDisplay.h"

#include "GUI/ICueMarkerDragSource.h"
#include "GUI/WaveformDrawing.h"

#include "Playlist/ICueData.h"
#include "Playlist/IEnvelope.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Objects/TReadGuard.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The right and bottom edges are exclusive, so adjoining rectangles don't overlap: with an image
// height of 164, row 163 belongs to the waveform and row 164 to the time line.
bool WaveformRectContains(const QRect& iRect, int iX, int iY) {
  return iX >= iRect.left() && iX < iRect.left() + iRect.width() && iY >= iRect.top() &&
         iY < iRect.top() + iRect.height();
}

}  // namespace

// Finds the object under the pointer, with the volume envelope before cue markers and cue data.
// The result stays htNone without a cueable item of some duration, and outside both rectangles.
TWaveformHitInfo TWaveformDisplay::HitTest(int iX, int iY) {
  TWaveformHitInfo hit;
  hit.HitX = iX;
  hit.HitY = iY;
  const TTimeValue duration = Duration();
  if (!fItem || !fItem->IsCueable() || duration == 0) return hit;
  hit.HitPosition = XToPosition(iX);
  if (WaveformRectContains(fTimelineRect, iX, iY)) {
    hit.HitType = htTimeline;
    return hit;
  }
  if (!WaveformRectContains(fWaveformRect, iX, iY)) return hit;

  TReadGuard guard(*fItem);
  const Ref<IEnvelope> envelope = fItem->GetVolumeEnvelope();
  const int envelopeHeight =
      envelope ? PeakToPixelHeight(fWaveformRect, envelope->GetValueAtPosition(hit.HitPosition, duration)) : 0;
  const int middle = static_cast<int>(std::trunc(fWaveformRect.top() + fWaveformRect.height() / 2.0));
  // The envelope is drawn mirrored about the middle, so the half under the pointer decides how a
  // row converts to a value. At height 164 the middle is 82: row 81 is above, row 82 below.
  const TEnvelopeDirection direction = iY >= middle ? edBelow : edAbove;
  const auto near = [&](int iColumn, int iTolerance) { return std::abs(iColumn - iX) <= iTolerance; };
  // Exact hits of every kind are tried before hits one pixel away. With an envelope point at
  // column 101 and a cue marker at 100, a pointer at 100 gets the marker although points are
  // tested first.
  for (int tolerance = 0; tolerance <= 1; ++tolerance) {
    if (fOptions.Contains(woVolumeEnvelope) && envelope) {
      TReadGuard envelopeGuard(*envelope);
      for (int i = 0; i < envelope->GetCount(); ++i) {
        const Ref<IEnvelopePoint> point = envelope->GetItem(i);
        const int column = PositionToX(point->GetPosition());
        // Only the column counts, so a point can be grabbed at any height of the waveform.
        if (!near(column, tolerance)) continue;
        hit.HitType = htEnvelopePoint;
        hit.EnvelopePoint = point;
        // Added back to the pointer column during a drag, so the object doesn't jump. Grabbed at
        // 99, a point at column 100 has offset 1 and follows a pointer at 150 to column 151.
        hit.Offset = column - iX;
        hit.EnvelopeDirection = direction;
        return hit;
      }
      if (std::abs(iY - (middle - envelopeHeight)) <= tolerance ||
          std::abs(iY - (middle + envelopeHeight)) <= tolerance) {
        hit.HitType = htEnvelope;
        hit.EnvelopeDirection = direction;
        return hit;
      }
    }
    for (const TCuePositionType type : TEnumTraits<TCuePositionType>::kValues) {
      const TTimeValue position = fItem->GetCuePosition(type);
      const int column = PositionToX(position);
      // A position of 0 or less means the marker is not set; without this test it could match at
      // the left edge.
      if (position <= 0 || !near(column, tolerance)) continue;
      hit.HitType = htCuePosition;
      hit.CuePositionType = type;
      hit.Offset = column - iX;
      return hit;
    }
    if (fOptions.Contains(woCueData))
      if (const Ref<ICueData> cueData = fItem->GetCueData()) {
        TReadGuard cueDataGuard(*cueData);
        for (int i = 0; i < cueData->GetCount(); ++i) {
          const Ref<ICueDataItem> marker = cueData->GetItem(i);
          const int column = PositionToX(marker->GetPosition());
          if (!near(column, tolerance)) continue;
          hit.HitType = htCueData;
          hit.CueDataItem = marker;
          hit.Offset = column - iX;
          return hit;
        }
      }
  }
  // Markers that are not set lie at the item's edges and can be grabbed there.
  const int w = width();
  // The scroll offset must be 0 so that the item's start is in view.
  if (fOffset == 0 && iX <= 1 && fItem->GetCuePosition(ptCueIn) <= 0) {
    hit.HitType = htCuePosition;
    hit.CuePositionType = ptCueIn;
    hit.Offset = iX;
    return hit;
  }
  // At zoom 1 and width 800 the item's end maps to column 800, so columns from 798 on qualify. If
  // both markers are unset, the fade-out is taken, being first in the list.
  if (iX >= w - 2 && PositionToX(duration) == w)
    for (const TCuePositionType type : {ptFadeOut, ptCueOut})
      if (fItem->GetCuePosition(type) <= 0) {
        hit.HitType = htCuePosition;
        hit.CuePositionType = type;
        hit.Offset = w - iX - 1;
        return hit;
      }
  // Nothing else matched, so a drag from here scrolls and a click seeks.
  hit.HitType = htWaveform;
  hit.HitOffset = fOffset;
  return hit;
}

// The owner's handler sees every button and runs first. The hit stored here in fHitInfo steers the
// later move and release handling, so it is kept until the next press.
void TWaveformDisplay::mousePressEvent(QMouseEvent* iEvent) {
  if (OnMouseDown) OnMouseDown(iEvent);
  if (iEvent->button() != Qt::LeftButton || (IsReadOnly() && !fOptions.Contains(woMouseNavigation))) return;
  if (!hasFocus()) setFocus(Qt::MouseFocusReason);
  const QPoint point = iEvent->position().toPoint();
  fHitInfo = HitTest(point.x(), point.y());
  fMouseDown = true;
  fMouseMovedWhileDown = false;
  // A read-only display with mouse navigation still takes the focus and records the hit, but
  // starts no edit.
  if (IsReadOnly()) return;
  switch (fHitInfo.HitType) {
  case htCuePosition:
    // With live update, moves write straight to the item, so no temporary position is needed.
    if (fOptions.Contains(woLiveUpdate)) break;
    fTempPosition = fHitInfo.HitPosition;
    fTempPositionType = fHitInfo.CuePositionType;
    if (OnSelectCueMarker) OnSelectCueMarker(fHitInfo.CuePositionType);
    break;
  case htCueData:
    if (OnSelectCueDataItem) OnSelectCueDataItem(fHitInfo.CueDataItem);
    break;
  case htEnvelope:
    // The edit works on a copy; the item's own envelope stays unchanged until the button is
    // released.
    fTempEnvelope = Supports<IEnvelope>(fItem->GetVolumeEnvelope()->Clone());
    fTempEnvelopePoint =
        fTempEnvelope->AddPoint(XToPosition(fHitInfo.HitX),
                                PixelToPeakValue(fWaveformRect, fHitInfo.HitY, fHitInfo.EnvelopeDirection == edBelow),
                                QString());
    InvalidateImage();
    update();
    break;
  case htEnvelopePoint: {
    const Ref<IEnvelope> envelope = fItem->GetVolumeEnvelope();
    // Keeps the envelope from changing between the clone and the index lookup, which have to refer
    // to the same order of points.
    TReadGuard guard(*envelope);
    fTempEnvelope = Supports<IEnvelope>(envelope->Clone());
    fOriginalTempEnvelopePoint = fHitInfo.EnvelopePoint;
    // The same index in the copy yields the counterpart of the point hit. The original is kept as
    // well, because the release writes the result to it.
    fTempEnvelopePoint = fTempEnvelope->GetItem(envelope->IndexOf(fHitInfo.EnvelopePoint));
    break;
  }
  default:
    break;
  }
}

// Moves the temporary point to the pointer, or takes it out of the copied envelope while the
// pointer is outside.
void TWaveformDisplay::MoveEnvelopePoint(int iX, int iY) {
  const int top = fWaveformRect.top();
  const int bottom = top + fWaveformRect.height();
  const int x = std::clamp(iX + fHitInfo.Offset, 0, std::max(0, width() - 1));
  int y = iY;
  // Up to five rows beyond an edge snap to it, which makes the extreme values easy to reach. For a
  // waveform of rows 0 to 163, rows -5 to -1 become 0 and rows 164 to 168 become 163; farther out
  // the point is removed.
  if (top - y >= 0 && top - y <= 5) y = top;
  if (y - bottom + 1 >= 0 && y - bottom + 1 <= 5) y = bottom - 1;
  const bool present = fTempEnvelope->IndexOf(fTempEnvelopePoint) >= 0;
  if (y < top || y > bottom - 1) {
    // Dragged out of the waveform: removed on release.
    if (present) fTempEnvelope->Remove(fTempEnvelopePoint);
  } else {
    // fTempEnvelopePoint still refers to the removed point, so dragging back into the waveform
    // restores the same one.
    if (!present) fTempEnvelope->Add(fTempEnvelopePoint);
    fTempEnvelopePoint->SetPosition(std::clamp(XToPosition(x), 0.0, Duration()));
    fTempEnvelopePoint->SetValue(PixelToPeakValue(fWaveformRect, y, fHitInfo.EnvelopeDirection == edBelow));
  }
  InvalidateImage();
  update();
}

void TWaveformDisplay::mouseMoveEvent(QMouseEvent* iEvent) {
  if (IsReadOnly()) return;
  const QPoint point = iEvent->position().toPoint();
  // A move event at the pressed pixel doesn't count as a drag, so a click remains a click. Once
  // set, the flag holds until the next press, even if the pointer returns.
  if (point.x() != fHitInfo.HitX || point.y() != fHitInfo.HitY) fMouseMovedWhileDown = true;
  if (!fMouseMovedWhileDown) return;
  // Mouse tracking delivers moves without a button too; these just choose the cursor for what lies
  // under the pointer.
  if (!fMouseDown) {
    switch (HitTest(point.x(), point.y()).HitType) {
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
    return;
  }
  const TTimeValue duration = Duration();
  switch (fHitInfo.HitType) {
  case htWaveform:
    // The offset becomes the pressed time's virtual column less the pointer's column. At width
    // 800, zoom 2 and offset 100, a press at column 300 is virtual column 400; moving to column
    // 250 gives offset 150. At zoom 1 SetOffset keeps it at 0.
    if (!fOptions.Contains(woMouseNavigation)) break;
    // The pressed time stays under the pointer.
    SetOffset(PositionToX(fHitInfo.HitPosition) + fOffset - point.x());
    UpdateScrollBar();
    InvalidateData();
    update();
    break;
  case htCuePosition: {
    // Dragging a marker out of the waveform removes it.
    const TTimeValue time = WaveformRectContains(fWaveformRect, point.x(), point.y())
                                ? std::clamp(XToPosition(point.x() + fHitInfo.Offset), 0.0, duration)
                                : 0;
    if (fOptions.Contains(woLiveUpdate)) {
      fItem->SetCuePosition(fHitInfo.CuePositionType, time);
    } else {
      // Held here and passed to the drawing until the release stores it in the item.
      fTempPosition = time;
      fTempPositionType = fHitInfo.CuePositionType;
      InvalidateData();
      update();
    }
    break;
  }
  case htCueData:
    // Cue data moves in the item itself during the drag, so the release has nothing left to store.
    fHitInfo.CueDataItem->SetPosition(std::clamp(XToPosition(point.x() + fHitInfo.Offset), 0.0, duration));
    update();
    break;
  case htEnvelope:
  case htEnvelopePoint:
    if (fTempEnvelope) MoveEnvelopePoint(point.x(), point.y());
    break;
  default:
    break;
  }
}

// Called after the results were copied to the item's envelope, since it drops the last references
// kept here to the edited copy and its points.
void TWaveformDisplay::ClearTempEnvelope() {
  fTempEnvelope = {};
  fTempEnvelopePoint = {};
  fOriginalTempEnvelopePoint = {};
  InvalidateImage();
  update();
}

// Completes what the press began: a drag stores its result, a click seeks.
void TWaveformDisplay::mouseReleaseEvent(QMouseEvent* iEvent) {
  if (iEvent->button() != Qt::LeftButton || IsReadOnly()) return;
  fMouseDown = false;
  unsetCursor();
  const TWaveformHitType type = fHitInfo.HitType;
  if (type == htCuePosition && fTempPosition >= 0 && !fMouseMovedWhileDown) {
    // A click on a marker moves nothing: the position taken at the press is dropped.
    fTempPosition = -1;
    InvalidateImage();
    update();
  }
  if (fMouseMovedWhileDown && type == htCuePosition) {
    if (!fOptions.Contains(woLiveUpdate)) {
      // A marker dragged out of the waveform has a temporary position of 0 here, which unsets it.
      fItem->SetCuePosition(fHitInfo.CuePositionType, fTempPosition);
      fTempPosition = -1;
      InvalidateData();
      update();
    }
    // The position is read from the item because fTempPosition has been reset by now, or was not
    // used with live update.
    if (fOptions.Contains(woCueDataTest) && OnSetPosition)
      OnSetPosition(fItem->GetCuePosition(fHitInfo.CuePositionType));
  } else if (type == htEnvelopePoint && fTempEnvelope) {
    const Ref<IEnvelope> envelope = fItem->GetVolumeEnvelope();
    // A point missing from the copy was dragged out, so its original is removed; otherwise the
    // original takes over the copy's values.
    if (fTempEnvelope->IndexOf(fTempEnvelopePoint) < 0)
      envelope->Remove(fOriginalTempEnvelopePoint);
    else
      fOriginalTempEnvelopePoint->Assign(fTempEnvelopePoint);
    ClearTempEnvelope();
  } else if (type == htEnvelope && fTempEnvelope) {
    // Neither a plain click on the envelope line nor a new point dragged out of the waveform adds
    // anything.
    if (fMouseMovedWhileDown && fTempEnvelope->IndexOf(fTempEnvelopePoint) >= 0)
      fItem->GetVolumeEnvelope()->AddPoint(fTempEnvelopePoint->GetPosition(), fTempEnvelopePoint->GetValue(),
                                           QString());
    ClearTempEnvelope();
  } else if (!fMouseMovedWhileDown && OnSetPosition) {
    // Waveform and time line seek to the released column. Markers seek to their exact position,
    // which may differ from the time of the clicked pixel.
    if (type == htWaveform || type == htTimeline)
      OnSetPosition(XToPosition(iEvent->position().toPoint().x()));
    else if (type == htCuePosition)
      OnSetPosition(fItem->GetCuePosition(fHitInfo.CuePositionType));
    else if (type == htCueData)
      OnSetPosition(fHitInfo.CueDataItem->GetPosition());
  }
}

void TWaveformDisplay::mouseDoubleClickEvent(QMouseEvent* iEvent) {
  if (OnDblClick) OnDblClick();
  // The second press of a double click is a press as well.
  QWidget::mouseDoubleClickEvent(iEvent);
}

// Tells whether the drag carries a cue marker type. A drag from another application has no source
// object, so the cast yields null and the result is false. The flag is renewed on each call, and
// the type is stored on success only.
bool TWaveformDisplay::DragCueMarker(QDropEvent* iEvent) {
  fPositionDragDrop = false;
  auto* source = dynamic_cast<ICueMarkerDragSource*>(iEvent->source());
  TCuePositionType type = ptCueIn;
  if (!fItem || !source || !source->GetSelectedPositionType(type)) return false;
  fTempPositionType = type;
  fPositionDragDrop = true;
  return true;
}

void TWaveformDisplay::dragEnterEvent(QDragEnterEvent* iEvent) {
  // Qt sends further move events only if the enter event is accepted, so it gets the same decision
  // as a move.
  dragMoveEvent(iEvent);
}

void TWaveformDisplay::dragMoveEvent(QDragMoveEvent* iEvent) {
  // Ignored by default; OnDragOver may accept it, and a cue marker drag is accepted in any case.
  iEvent->ignore();
  if (OnDragOver) OnDragOver(iEvent);
  if (!DragCueMarker(iEvent)) return;
  iEvent->acceptProposedAction();
  fTempPosition = XToPosition(iEvent->position().toPoint().x());
  InvalidateImage();
  update();
}

void TWaveformDisplay::dragLeaveEvent(QDragLeaveEvent*) {
  if (!fPositionDragDrop) return;
  // Saves the hover position before -1 hides the marker, leaving the item unchanged.
  fLastDragPosition = fTempPosition;
  fTempPosition = -1;
  InvalidateImage();
  update();
}

void TWaveformDisplay::dropEvent(QDropEvent* iEvent) {
  // Drops that carry no cue marker go to the owner.
  if (!fPositionDragDrop || !fItem) {
    if (OnDragDrop) OnDragDrop(iEvent);
    return;
  }
  // A drop ends the drag without leaving the control: the last hover position counts.
  if (fTempPosition >= 0) fLastDragPosition = fTempPosition;
  // Cleared after the position was saved above, so the next image shows the item's marker instead
  // of the hovering one.
  fTempPosition = -1;
  fPositionDragDrop = false;
  fItem->SetCuePosition(fTempPositionType, fLastDragPosition);
  if (fOptions.Contains(woCueDataTest) && OnSetPosition) OnSetPosition(fItem->GetCuePosition(fTempPositionType));
  iEvent->acceptProposedAction();
  InvalidateImage();
  update();
}
