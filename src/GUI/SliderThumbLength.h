#pragma once

class QSlider;

// Gives a slider's thumb a fixed length in pixels along its groove, whatever the style would draw:
// skins size the volume slider's thumb with the slider. The style that does so belongs to the
// slider. Main thread.
void SetSliderThumbLength(QSlider& ioSlider, int iLength);
