#pragma once

#include "Classes/Formats/TrevalonTypes.h"

#include <mutex>
#include <vector>

// The live microphone strip of the voice-track recorder: one peak per pixel column over the last
// ten seconds, filled from the record device's data thread while the main thread paints it. The
// columns and the collection state are touched only under the strip's own lock; a block is reduced to
// columns outside it and merged under it once, so the painter never waits for a whole block.
class TVTRecordStrip {
public:
  // Empties the strip for a width of iWidth columns of a device with that format (no device: a
  // rate or channel count of 0, and no peaks are made).
  void Reset(int iWidth, int iSampleRate, int iChannelCount, TSampleFormat iFormat);
  // [data thread] Collects the samples of a block (interleaved, in the format given to Reset).
  void Feed(const void* iBuffer, int iByteCount);
  // The columns that hold values, oldest first.
  std::vector<float> Columns() const;
  int SamplesPerColumn() const;

private:
  mutable std::mutex fMutex;
  std::vector<float> fData;
  int fCount = 0;
  float fPeak = 0;
  int fSampleCount = 0;
  int fSamplesPerColumn = 0;
  TSampleFormat fFormat = sfFloat;
  int fGeneration = 0;
};
