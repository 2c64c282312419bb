#pragma once

#include "platform/audio/AudioTypes.h"

#include <QStringList>

#include <vector>

// A mixer loaded the way a busy playout loads it, for the tests and benchmarks that play through
// real devices.
struct TPlayoutMixer {
  TAudioHandle Mixer = 0;  // freeing it frees the sources too
  std::vector<TAudioHandle> Sources;
};

// A stereo mixer channel (mxfNonStop) at iRate playing every file from its start through a decoding
// channel of its own, resampled by the mixer where the file's rate differs. Even sources fade in by
// a volume slide over iSeconds; odd ones follow a volume envelope that swings every half second
// until iSeconds. An empty mixer (handle 0, nothing left open) when a file or the mixer fails:
// AudioErrorGetCode says why.
TPlayoutMixer CreatePlayoutMixer(int iRate, const QStringList& iFiles, double iSeconds);
