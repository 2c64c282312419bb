#pragma once

#include "GUI/ProgressBarDrawing.h"

class IAudioSource;
class IPlaylistItem;

// The progress bar of a playing item: the source's position against the item's cue-in, display
// end, outro and ramps. Inactive unless both the item and its source are present and cueable.
TProgressBarState GetItemProgressBarState(const Ref<IPlaylistItem>& iItem, const Ref<IAudioSource>& iSource);

// Draws the item's bar (see DrawProgressBar of a state).
void DrawItemProgressBar(const Ref<IPlaylistItem>& iItem, const Ref<IAudioSource>& iSource, bool iDoubleBuffered,
                         TProgressBarOptions iOptions, const TProgressBarColors& iColors, const QRect& iRect,
                         QPainter& ioPainter);
