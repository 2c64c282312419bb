#pragma once

#include "platform/audio/AudioTypes.h"

#include <QList>
#include <QStringList>

#include <vector>

// A kind of file a playout mixes: WAV, FLAC, MP3 and Ogg Vorbis, the FLAC and MP3 ones at 44.1 kHz
// (resampled by a 48 kHz mixer). The extension and ffmpeg's encoder arguments for making one.
struct TPlayoutFormat {
  QString Extension;
  int Rate;
  QStringList Encoder;
};
QList<TPlayoutFormat> PlayoutFormats();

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
