/*
 * Reduces a stream of interleaved samples to a row of peaks that scrolls when full. Reset fixes
 * the width, the sample format and the samples per column; Feed then carries an unfinished column
 * from block to block in fPeak and fSampleCount. Columns hands out a copy, so its caller can paint
 * without holding the lock.
 */
#include "GUI/Editors/TVTRecordStrip.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The strip spans this many seconds of recording.
constexpr int kStripSeconds = 10;

}  // namespace

void TVTRecordStrip::Reset(int iWidth, int iSampleRate, int iChannelCount, TSampleFormat iFormat) {
  const std::lock_guard<std::mutex> lock(fMutex);
  fData.assign(std::size_t(std::max(iWidth, 0)), 0.0f);
  fCount = 0;
  fPeak = 0;
  fSampleCount = 0;
  // 48000 Hz in stereo over 500 columns gives 48000 * 2 * 10 / 500 = 1920 samples per column. A
  // result of 0 makes Feed return at once.
  fSamplesPerColumn = iWidth > 0 ? iSampleRate * iChannelCount * kStripSeconds / iWidth : 0;
  fFormat = iFormat;
  ++fGeneration;
}

void TVTRecordStrip::Feed(const void* iBuffer, int iByteCount) {
  int samplesPerColumn, generation, sampleCount;
  float peak;
  TSampleFormat format;
  std::size_t length;
  {
    const std::lock_guard<std::mutex> lock(fMutex);
    samplesPerColumn = fSamplesPerColumn;
    generation = fGeneration;
    sampleCount = fSampleCount;
    peak = fPeak;
    format = fFormat;
    length = fData.size();
  }
  if (samplesPerColumn <= 0 || iByteCount <= 0) return;
  std::vector<float> columns;
  columns.reserve(length);
  const int sampleSize = format == sfFloat ? 4 : 2;
  const auto* bytes = static_cast<const unsigned char*>(iBuffer);
  // Trailing bytes that do not fill a whole sample are left out.
  for (int i = 0; i + sampleSize <= iByteCount; i += sampleSize) {
    float sample;
    if (format == sfFloat) {
      std::memcpy(&sample, bytes + i, sizeof sample);
    } else {
      std::int16_t value;
      std::memcpy(&value, bytes + i, sizeof value);
      sample = float(value) / 32768.0f;
    }
    peak = std::max(peak, sample);
    if (++sampleCount >= samplesPerColumn) {
      columns.push_back(peak);
      peak = 0;
      sampleCount = 0;
    }
  }
  const std::lock_guard<std::mutex> lock(fMutex);
  // A reset meanwhile started the strip over: this block's columns belong to the old one.
  if (generation != fGeneration) return;
  fPeak = peak;
  fSampleCount = sampleCount;
  const int available = int(fData.size());
  const int added = int(columns.size());
  if (added == 0) return;
  if (added > available) {
    std::copy(columns.end() - available, columns.end(), fData.begin());
    fCount = available;
    return;
  }
  // With 500 columns, 498 of them filled and 5 new ones, shift is 3: the three oldest go and the
  // row ends full at 500.
  if (available - fCount < added) {
    const int shift = added - (available - fCount);
    std::copy(fData.begin() + shift, fData.begin() + fCount, fData.begin());
    fCount -= shift;
  }
  std::copy(columns.begin(), columns.end(), fData.begin() + fCount);
  fCount += added;
}

std::vector<float> TVTRecordStrip::Columns() const {
  const std::lock_guard<std::mutex> lock(fMutex);
  return {fData.begin(), fData.begin() + fCount};
}

int TVTRecordStrip::SamplesPerColumn() const {
  const std::lock_guard<std::mutex> lock(fMutex);
  return fSamplesPerColumn;
}
