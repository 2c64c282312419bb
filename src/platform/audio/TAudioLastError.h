#pragma once

#include "platform/audio/AudioTypes.h"

// The error of the calling thread's last audio call: every call of the layer sets it (aeOK on
// success), so a caller that got a failure result asks for the reason on the same thread.
TAudioError AudioErrorGetCode();

// Sets the calling thread's error and returns iSuccess-style results for one-line failures.
void SetAudioError(TAudioError iError);
inline bool FailAudio(TAudioError iError) {
  SetAudioError(iError);
  return false;
}
