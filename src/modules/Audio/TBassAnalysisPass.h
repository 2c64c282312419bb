#pragma once

#include "modules/Audio/TBassFileDataChannel.h"
#include "Playlist/AudioEngineServices.h"
#include "Classes/Files/IPeakAnalyzer.h"

#include <ebur128.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class IProgressIndicator;

// One decoding pass over a file that serves every analysis the engine makes of it: loudness (EBU
// R128 integrated loudness, sample and true peak through libebur128) with the level positions of a
// histogram of sample magnitudes, the samples louder than all before them and than all after them
// (from which the first and the last sample above any level is one search, whatever level the
// auto cue settles on after the pass), and the peak pyramid of a waveform. Samples of all channels
// count alike, interleaved. Runs on the caller's thread.
class TBassAnalysisPass {
public:
  struct TRequest {
    bool Loudness = false;
    bool LoudSamples = false;
    // Levels 0 .. PeakLevels - 1 of the peak pyramid (level L: 2^L chunks of 4096 values); their
    // layout needs the exact length, so the file is prescanned.
    int PeakLevels = 0;
  };

  // Raises "BASS_StreamCreateFile: Error %s" for data that does not decode. iName, the file's name
  // (empty for data of no file), names the library's messages about it.
  TBassAnalysisPass(const Ref<IFileData>& iData, const QString& iName, const TRequest& iRequest);
  ~TBassAnalysisPass();
  TBassAnalysisPass(const TBassAnalysisPass&) = delete;
  TBassAnalysisPass& operator=(const TBassAnalysisPass&) = delete;

  // Decodes the file to its end, with progress ("Analyzing...", per mille); EAbort when cancelled.
  void Run(const Ref<IProgressIndicator>& iIndicator);

  // Length, levels and level positions (with Loudness).
  TLoudnessInfo Loudness() const;
  // With LoudSamples: the start of the first sample louder than iLevel and the end of the last one,
  // in seconds; nothing when none is. False from Complete when the file had more such samples than
  // the pass keeps (a long steady fall or rise): then the answers are not there.
  bool LoudSamplesComplete() const { return fLoudSamplesComplete; }
  std::optional<double> StartOfFirstAbove(float iLevel) const;
  std::optional<double> EndOfLastAbove(float iLevel) const;
  // With PeakLevels: level L's 4096 * 2^L values (the largest magnitude of each stretch of the file).
  const std::vector<std::vector<float>>& PeakLevels() const { return fPeakLevels; }

private:
  struct TLoudSample {
    std::int64_t Position;  // samples of all channels from the start
    float Magnitude;
  };

  void TakeBlock(const float* iSamples, int iCount);
  void TakeMagnitudes(const float* iSamples, int iCount);
  void TakeLoudSamples(const float* iSamples, int iCount);
  void TakePeaks(const float* iSamples, int iCount);
  void StartPeakValue(std::int64_t iStart);
  void FinishPeaks();
  double SecondsAt(std::int64_t iSample) const;

  TRequest fRequest;
  TBassFileDataChannel fChannel;
  unsigned fChannels = 1;
  std::int64_t fPosition = 0;  // samples taken so far
  struct TEbur128Deleter {
    void operator()(ebur128_state* iState) const;
  };
  std::unique_ptr<ebur128_state, TEbur128Deleter> fLoudness;
  // first[m] and last[m]: positions of the first and last sample of magnitude m (1/32767 steps).
  std::vector<std::int64_t> fFirstOfMagnitude, fLastOfMagnitude;
  // Louder than all before them (rising magnitudes), and than all after them (falling magnitudes).
  std::vector<TLoudSample> fRises, fFalls, fBlockFalls;
  float fLoudest = -1;
  bool fLoudSamplesComplete = true;
  // The finest peak level is computed, the coarser ones are the larger of each pair of values.
  std::vector<std::vector<float>> fPeakLevels;
  double fSamplesPerPeak = 0;
  std::size_t fPeakValue = 0;
  std::int64_t fPeakValueEnd = 0;
  float fPeak = 0;
};
