#pragma once

#include "Classes/Base/TDateTime.h"
#include "modules/Audio/IBassPeakAnalyzer.h"
#include "Classes/Objects/TUpdateObject.h"

#include <cstdint>
#include <memory>
#include <vector>

class IFilePlaylistItem;
class IPeakDataService;
class TBassFileDataChannel;
class TSimpleThread;

enum TPeakAnalyzerState : int { pasUninitialized, pasReady, pasError };

// The waveform of a file item (registered for IPeakAnalyzer): a pyramid of peak values where level L
// divides the file into 2^L chunks of 4096 values. A display asks for any stretch at any
// resolution and gets values at once, from finer levels (means of pairs) or coarser ones where its
// own level is missing; the chunks it waits for are computed by decoding on the worker thread
// ("PeakAnalyzer WorkerThread"), which then sends "DATA_READY" so that the display asks again.
// Computed chunks go to the peak data service when one is registered, and later analysers of the
// same unchanged file start from them.
class TBassPeakAnalyzer : public TUpdateObject, public virtual IBassPeakAnalyzer {
public:
  static constexpr int kChunkValues = 4096;

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBassPeakAnalyzer(const Ref<IInstanceData>& iInstance);
  ~TBassPeakAnalyzer() override;

  void Initialize(const Ref<IInterface>& iItem) override;
  bool GetData(TTimeValue iOffset, long double iResolution, TSingleArray& ioData) override;
  void SetCacheData(int iLevel, int iIndex, const TPeakData& iData) override;
  void ClearCache() override;

  // The file an item's waveform decodes (its name, expanded when the item asks for it) and the key
  // of its peak data in the peak data service with the file's date: "file://" and the name for a
  // local file, the name for a URL or database reference, none for other names.
  struct TCacheKey {
    QString StreamURL;
    QString CacheURL;
    TDateTime FileDate = 0;
  };
  // iWithDate false leaves FileDate 0: the date costs the file's status and a time zone lookup.
  static TCacheKey CacheKeyOf(const Ref<IInstanceData>& iInstance, const Ref<IFilePlaylistItem>& iItem,
                              bool iWithDate = true);

private:
  struct TChunk {
    TPeakData Data;
  };
  using TLevel = std::vector<std::unique_ptr<TChunk>>;

  void EnsureLevel(int iLevel);
  bool FillChunkFromAvailable(int iLevel, std::int64_t iIndex, TPeakData& oValues);
  bool ValueFromFiner(int iLevel, std::int64_t iValue, float& oValue);
  float ValueFromCoarser(int iLevel, std::int64_t iValue);
  void WorkerLoop();
  void ComputeChunk(int iLevel, int iIndex);
  void OpenDecoder();
  bool DecodeChunk(int iLevel, int iIndex, TPeakData& oValues);

  TPeakAnalyzerState fState = pasUninitialized;
  std::unique_ptr<TBassFileDataChannel> fChannel;
  std::int64_t fLength = 0;  // bytes of the decoded file
  std::int64_t fFrameBytes = 8;
  std::vector<TLevel> fChunks;
  int fCurrentLevel = 0;
  std::vector<bool> fChunksNeeded;
  Ref<IFilePlaylistItem> fItem;
  QString fStreamURL;
  QString fCacheURL;
  Ref<IPeakDataService> fService;
  TDateTime fFileDate = 0;
  std::unique_ptr<TSimpleThread> fWorkerThread;
};
