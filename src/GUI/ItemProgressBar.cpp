/*
 * Gathers a playing item's position and cue points into a progress bar state, then draws the bar
 * from that state.
 */
#include "GUI/ItemProgressBar.h"

#include "Playlist/IAudioSource.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Objects/TReadGuard.h"

TProgressBarState GetItemProgressBarState(const Ref<IPlaylistItem>& iItem, const Ref<IAudioSource>& iSource) {
  TProgressBarState state;
  state.Active = iItem && iItem->IsCueable() && iSource && iSource->IsCueable();
  // Item or source may be null here, so nothing below may move above this check.
  if (!state.Active) return state;
  state.Position = iSource->GetPosition();
  // Holds the item's read lock until the return, so that all cue points come from the same state
  // of the item.
  TReadGuard guard(*iItem);
  state.CueIn = iItem->GetCuePosition(ptCueIn);
  state.End = iItem->GetEffectiveDisplayEnd();
  state.Outro = iItem->GetCuePosition(ptOutro);
  state.Ramps = {iItem->GetCuePosition(ptRamp1), iItem->GetCuePosition(ptRamp2), iItem->GetCuePosition(ptRamp3)};
  return state;
}

void DrawItemProgressBar(const Ref<IPlaylistItem>& iItem, const Ref<IAudioSource>& iSource, bool iDoubleBuffered,
                         TProgressBarOptions iOptions, const TProgressBarColors& iColors, const QRect& iRect,
                         QPainter& ioPainter) {
  DrawProgressBar(GetItemProgressBarState(iItem, iSource), iDoubleBuffered, iOptions, iColors, iRect, ioPainter);
}
