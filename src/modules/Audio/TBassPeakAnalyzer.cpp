/*
 * Builds the waveform of an audio file as levels of peak values and serves it at any display
 * resolution. GetData picks a level, fills the display from the chunks at hand and leaves a list
 * of the missing ones for the worker thread. The worker takes them one by one, from the peak data
 * service or else by decoding, and then sends a message so that listeners ask again. Chunks and
 * the list are shared under the object's guard, while the decoder is used by the worker alone.
 * Decoding runs outside the guard, so GetData need not wait for it.
 */
#include "modules/Audio/TBassPeakAnalyzer.h"

#include "modules/Audio/BassErrors.h"
#include "modules/Audio/TBassFileDataChannel.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/TPlaylistTemplateItem.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TSimpleThread.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Files/IFileData.h"
#include "Classes/Files/IPeakDataService.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Tools/FileTools.h"
#include "Classes/Tools/TextTemplates.h"
#include "platform/audio/AudioLibrary.h"

#include <algorithm>
#include <cmath>

namespace {

// One read gives at most 10240 floats; termination is checked between reads, so this also bounds
// how long decoding goes on after a stop.
constexpr std::uint32_t kPeakReadBytes = 40960;
constexpr std::uint32_t kWorkerPollMilliseconds = 30000;
// 2^20 chunks of 4096 values are far more than any file has samples at any display width; deeper
// levels would only allocate slots.
constexpr int kMaxPeakLevel = 20;

// Level 0 has 4096 values and level 2 has 16384; level 20 reaches 2^32, which is why the result is
// 64 bits wide.
std::int64_t LevelValues(int iLevel) {
  return std::int64_t(TBassPeakAnalyzer::kChunkValues) << iLevel;
}

}  // namespace

const TInstanceObjectClass& TBassPeakAnalyzer::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBassPeakAnalyzer, TUpdateObject>(
      QStringLiteral("TBassPeakAnalyzer"), {ClassIDAttribute(QStringLiteral("BassPeakAnalyzer"))});
  return info;
}

TBassPeakAnalyzer::TBassPeakAnalyzer(const Ref<IInstanceData>& iInstance) : TUpdateObject(iInstance) {
  fService = Supports<IPeakDataService>(iInstance->GetFactory()->TryCreateObject(IPeakDataService::IID, 0));
  // The configured number is clamped before the cast, so a setting out of range still gives a
  // valid priority.
  const int priority = iInstance->GetConfig()->ReadInteger(QStringLiteral("bass"), QStringLiteral("General"),
                                                           QStringLiteral("PeakAnalyzerPriority"), 1);
  // Started once the pointer is set: the loop reads it.
  fWorkerThread = std::make_unique<TSimpleThread>(
      true, QStringLiteral("PeakAnalyzer WorkerThread"), [this] { WorkerLoop(); },
      static_cast<TThreadPriority>(std::clamp<int>(priority, tpIdle, tpTimeCritical)));
  fWorkerThread->Start();
}

TBassPeakAnalyzer::~TBassPeakAnalyzer() {
  MarkDeleting();
  // Stopped and waited for before the chunks and the decoder go (the loop reads the pointer).
  fWorkerThread->Terminate();
  // DecodeChunk checks for termination before each read, so this wait does not last until a long
  // chunk is finished.
  fWorkerThread->WaitFor();
  fWorkerThread.reset();
}

void TBassPeakAnalyzer::Initialize(const Ref<IInterface>& iItem) {
  const Ref<IFilePlaylistItem> item = Supports<IFilePlaylistItem>(iItem);
  if (!item) {
    const Ref<IUpdateObject> object = Supports<IUpdateObject>(iItem);
    throw Exception(FormatText(QStringLiteral("BassPeakAnalyzer: Invalid item class: %s"),
                               {object ? object->GetObjectClassID() : QString()}));
  }
  // Worked out before the guard is taken, since it may expand a template and read the file's date.
  const TCacheKey key = CacheKeyOf(Instance(), item);
  {
    TReadGuard guard(*this);
    fState = pasUninitialized;
    fItem = item;
    fStreamURL = key.StreamURL;
    fCacheURL = key.CacheURL;
    fFileDate = key.FileDate;
  }
  // Called after the guard is released, because the service is handed this analyser and may work
  // on it.
  if (fService && !key.CacheURL.isEmpty())
    fService->FillCache(key.CacheURL, Ref<IPeakAnalyzer>(this), key.FileDate);
}

// An empty CacheURL keeps the peak data service out of it: Initialize, ClearCache and ComputeChunk
// all test for it.
TBassPeakAnalyzer::TCacheKey TBassPeakAnalyzer::CacheKeyOf(const Ref<IInstanceData>& iInstance,
                                                           const Ref<IFilePlaylistItem>& iItem, bool iWithDate) {
  TCacheKey key;
  key.StreamURL = iItem->GetFilename();
  if (iItem->GetOptions().Contains(pioExpandVariables)) {
    TTemplateInputs inputs;
    inputs.Value = iInstance->FakeNow();
    key.StreamURL = ExpandTextTemplate(key.StreamURL, iInstance, TemplateItemOf(iItem, false), inputs);
  }
  switch (GetFilenameType(key.StreamURL)) {
    case ftLocal:
      key.CacheURL = QStringLiteral("file://") + key.StreamURL;
      // A date that cannot be read becomes 0, the same value that URLs and database references
      // keep.
      if (iWithDate && !iItem->GetFileDate(key.FileDate)) key.FileDate = 0;
      break;
    case ftURL:
    case ftDBServer:
      key.CacheURL = key.StreamURL;
      break;
    default: break;
  }
  return key;
}

// Adds levels up to iLevel, with 2^n empty slots for level n; levels already there keep their
// chunks. WorkerLoop and ComputeChunk call it with the guard already held, so the guard must allow
// nesting.
void TBassPeakAnalyzer::EnsureLevel(int iLevel) {
  TReadGuard guard(*this);
  while (int(fChunks.size()) <= iLevel) fChunks.emplace_back(std::size_t(1) << fChunks.size());
}

// Takes the value from its own level or, failing that, as the mean of values 2n and 2n+1 one level
// deeper, recursively. It fails as soon as one half is missing or the levels end. The caller holds
// the guard.
bool TBassPeakAnalyzer::ValueFromFiner(int iLevel, std::int64_t iValue, float& oValue) {
  if (iLevel >= int(fChunks.size())) return false;
  const TLevel& level = fChunks[std::size_t(iLevel)];
  if (const auto& chunk = level[std::size_t(iValue / kChunkValues)]) {
    oValue = chunk->Data[std::size_t(iValue % kChunkValues)];
    return true;
  }
  float first = 0, second = 0;
  if (!ValueFromFiner(iLevel + 1, iValue * 2, first) || !ValueFromFiner(iLevel + 1, iValue * 2 + 1, second))
    return false;
  oValue = (first + second) / 2;
  return true;
}

// Walks towards level 0, halving the index at each step: value 5000 of level 1 is covered by value
// 2500 of level 0. Gives 0 when no level has the chunk, and also for iLevel -1, which a request on
// level 0 passes.
float TBassPeakAnalyzer::ValueFromCoarser(int iLevel, std::int64_t iValue) {
  for (; iLevel >= 0; --iLevel, iValue /= 2)
    if (const auto& chunk = fChunks[std::size_t(iLevel)][std::size_t(iValue / kChunkValues)])
      return chunk->Data[std::size_t(iValue % kChunkValues)];
  return 0;
}

// Returns true only if all 4096 values came from this level or finer ones. Otherwise the gaps hold
// coarser values as a preview, and the caller has to request the chunk.
bool TBassPeakAnalyzer::FillChunkFromAvailable(int iLevel, std::int64_t iIndex, TPeakData& oValues) {
  EnsureLevel(iLevel);
  TReadGuard guard(*this);
  bool complete = true;
  for (int j = 0; j < kChunkValues; ++j) {
    const std::int64_t k = iIndex * kChunkValues + j;
    float value = 0;
    if (!ValueFromFiner(iLevel, k, value)) {
      complete = false;
      value = ValueFromCoarser(iLevel - 1, k / 2);
    }
    oValues[std::size_t(j)] = value;
  }
  return complete;
}

// iResolution is in display values per second, iOffset in seconds. True means that nothing is
// pending; without an item or a duration ioData is left as it was. False means that ioData holds a
// preview and the worker has been woken.
bool TBassPeakAnalyzer::GetData(TTimeValue iOffset, long double iResolution, TSingleArray& ioData) {
  const Ref<IFilePlaylistItem> item = ReadLocked(fItem);
  if (!item) return true;
  const double duration = item->GetDuration();
  const auto count = static_cast<std::int64_t>(std::ceil(double(iResolution) * duration));
  if (count <= 0) return true;
  const auto first = static_cast<std::int64_t>(std::trunc(double(iResolution) * iOffset));
  int level = 0;
  while (LevelValues(level) < count && level < kMaxPeakLevel) ++level;
  // For 200 s at 50 values a second, count is 10000: level 2 with 16384 values is the first that
  // is large enough, and perValue is (16384 + 9999) / 10000 = 2.
  const std::int64_t levelValues = LevelValues(level);
  const std::int64_t perValue = (levelValues + count - 1) / count;
  std::vector<bool> needed(std::size_t(1) << level, false);
  bool result = true;
  std::int64_t firstValue = 0;
  try {
    TPeakData values{};
    std::int64_t chunkIndex = -1;
    for (std::size_t i = 0; i < ioData.size(); ++i) {
      // Scales the display position to the level: with count 10000 and 16384 level values,
      // position 5000 starts at value 8192, the first of chunk 2.
      firstValue = static_cast<std::int64_t>(std::trunc(double(first + std::int64_t(i)) / double(count) * double(levelValues)));
      double sum = 0;
      for (std::int64_t k = std::max<std::int64_t>(firstValue, 0);
           k <= std::min(firstValue + perValue - 1, levelValues - 1); ++k) {
        // Neighbouring positions mostly share a chunk, so its 4096 values are gathered only when
        // the chunk changes.
        if (k / kChunkValues != chunkIndex) {
          chunkIndex = k / kChunkValues;
          if (!FillChunkFromAvailable(level, chunkIndex, values)) {
            needed[std::size_t(chunkIndex)] = true;
            result = false;
          }
        }
        sum += values[std::size_t(k % kChunkValues)];
      }
      // Positions before the start or past the end of the file add nothing to the sum, so they
      // show as 0.
      ioData[i] = static_cast<float>(sum / double(perValue));
    }
  } catch (const std::exception& error) {
    Instance()->GetLogger()->SystemLog(
        lcError,
        FormatText(Translate("Peak generation error for %s, offset=%f, resolution=%f, first=%d, resolution=%d, "
                             "level=%d, levelSize=%d: %s"),
                   {ReadLocked(fStreamURL), iOffset, double(iResolution), firstValue, perValue, level, levelValues,
                    QString::fromUtf8(error.what())}),
        false);
    // No chunk was queued, so the result is true: a caller waiting for data would wait in vain.
    std::fill(ioData.begin(), ioData.end(), 1.0f);
    return true;
  }
  if (!result) {
    {
      TReadGuard guard(*this);
      fCurrentLevel = level;
      // Replaces the earlier list together with its level, so the worker turns to the latest
      // request and drops what was left of an older one.
      fChunksNeeded = std::move(needed);
    }
    fWorkerThread->SignalEvent();
  }
  return result;
}

void TBassPeakAnalyzer::SetCacheData(int iLevel, int iIndex, const TPeakData& iData) {
  // Checked before EnsureLevel, which would otherwise allocate 2^iLevel slots for whatever level
  // is passed.
  if (iLevel < 0 || iLevel > kMaxPeakLevel) throw Exception(FormatText(Translate("List index out of bounds (%d)"), {iLevel}));
  EnsureLevel(iLevel);
  TReadGuard guard(*this);
  TLevel& level = fChunks[std::size_t(iLevel)];
  if (iIndex < 0 || std::size_t(iIndex) >= level.size())
    throw Exception(FormatText(Translate("List index out of bounds (%d)"), {iIndex}));
  // An existing chunk is overwritten here, whereas ComputeChunk keeps the one it finds.
  if (!level[std::size_t(iIndex)]) level[std::size_t(iIndex)] = std::make_unique<TChunk>();
  level[std::size_t(iIndex)]->Data = iData;
}

void TBassPeakAnalyzer::ClearCache() {
  const QString cacheURL = ReadLocked(fCacheURL);
  if (fService && !cacheURL.isEmpty()) fService->DeletePeakData(cacheURL);
}

void TBassPeakAnalyzer::WorkerLoop() {
  while (!fWorkerThread->Terminated()) {
    bool computed = false;
    for (;;) {
      int level = 0, index = -1;
      {
        // The list is read afresh for each chunk, since GetData may have replaced it and the level
        // during the last computation.
        TReadGuard guard(*this);
        level = fCurrentLevel;
        EnsureLevel(level);
        const TLevel& chunks = fChunks[std::size_t(level)];
        for (std::size_t i = 0; i < fChunksNeeded.size() && i < chunks.size(); ++i) {
          if (!fChunksNeeded[i]) continue;
          if (chunks[i]) {
            fChunksNeeded[i] = false;
            continue;
          }
          index = int(i);
          break;
        }
      }
      if (index < 0 || fWorkerThread->Terminated()) break;
      ComputeChunk(level, index);
      computed = true;
    }
    // Sent once after the list is worked off, not per chunk, and outside the guard.
    if (computed && !fWorkerThread->Terminated()) SendMessage(kPeakDataReadyMessage);
    fWorkerThread->WaitForEvent(kWorkerPollMilliseconds);
  }
}

// Runs on the worker when the first chunk has to be decoded. Any failure ends in pasError, which
// lasts until Initialize resets the state.
void TBassPeakAnalyzer::OpenDecoder() {
  try {
    const Ref<IFilePlaylistItem> item = ReadLocked(fItem);
    auto channel =
        std::make_unique<TBassFileDataChannel>(item->CreateFileData(), asfPrescan, item->GetFilename());
    if (channel->Handle() == 0)
      throw Exception(FormatText(Translate("BASS_StreamCreateFile: Error %s"), {BassErrorToText(channel->ErrorCode())}));
    TAudioChannelInfo info;
    if (!AudioChannelGetInfo(channel->Handle(), info))
      throw Exception(FormatText(Translate("BASS_ChannelGetInfo: Error %s"), {BassErrorToText(AudioErrorGetCode())}));
    fLength = AudioChannelGetLength(channel->Handle(), apmByte);
    // At least one channel is assumed, as DecodeChunk divides by this; stereo floats give 8 bytes.
    fFrameBytes = std::max<std::int64_t>(info.Channels, 1) * std::int64_t(sizeof(float));
    if (!item->GetOptions().Contains(pioDontUpdateDuration))
      item->SetDuration(AudioChannelBytes2Seconds(channel->Handle(), fLength));
    // Set only after every step has succeeded, so pasReady implies an open channel with a known
    // length and frame size.
    fChannel = std::move(channel);
    fState = pasReady;
  } catch (const std::exception&) {
    fState = pasError;
  }
}

// Reduces the chunk's stretch of the file to 4096 peaks of absolute sample values. False means
// that it was interrupted by termination and the values must not be stored.
bool TBassPeakAnalyzer::DecodeChunk(int iLevel, int iIndex, TPeakData& oValues) {
  const TAudioHandle channel = fChannel->Handle();
  // With 65536000 bytes at level 1 a chunk has 32768000 bytes or 8192000 floats, so each value
  // covers 2000 floats.
  const double bytesPerChunk = double(fLength) / double(std::int64_t(1) << iLevel);
  const double perValue = double(std::int64_t(bytesPerChunk) / 4) / kChunkValues;  // floats per value
  // Values that decoding does not reach, after a failed seek or an early end of the file, stay
  // silent.
  oValues.fill(0);
  // Seeks go to whole frames; the chunk's values count samples of all channels alike.
  if (!AudioChannelSetPosition(channel, std::int64_t(iIndex * bytesPerChunk) / fFrameBytes * fFrameBytes, apmByte))
    return true;
  std::vector<float> buffer(kPeakReadBytes / sizeof(float));
  int done = 0;
  float peak = 0;
  double counted = 0;
  while (!fWorkerThread->Terminated() && done < kChunkValues && AudioChannelIsActive(channel) == aasPlaying) {
    const int read = AudioChannelGetData(channel, buffer.data(), kPeakReadBytes);
    if (read < 0) break;
    for (int i = 0; i < read / int(sizeof(float)) && done < kChunkValues; ++i) {
      const float sample = std::fabs(buffer[std::size_t(i)]);
      peak = std::max(peak, sample);
      counted += 1;
      // perValue may be fractional. With 2.5, the third sample completes the first value and also
      // starts the second, so it is kept as peak and 0.5 stays counted; the fifth completes the
      // second value exactly and peak restarts at 0. Below 1, one sample fills several values. The
      // test on done also ends the loop when perValue is 0.
      while (counted >= perValue && done < kChunkValues) {
        oValues[std::size_t(done++)] = peak;
        peak = counted != perValue ? sample : 0;
        counted -= perValue;
      }
    }
  }
  if (fWorkerThread->Terminated()) return false;
  // The file ended inside a value, so the peak of that partial stretch is kept.
  if (counted != 0 && done < kChunkValues) oValues[std::size_t(done)] = peak;
  return true;
}

// Tries the peak data service first and opens the decoder only if that has nothing, so a fully
// cached file is never decoded.
void TBassPeakAnalyzer::ComputeChunk(int iLevel, int iIndex) {
  {
    TReadGuard guard(*this);
    if (fChunks[std::size_t(iLevel)][std::size_t(iIndex)]) return;
  }
  TPeakData values{};
  bool loaded = false;
  const QString cacheURL = ReadLocked(fCacheURL);
  if (fService && !cacheURL.isEmpty()) loaded = fService->GetPeakData(cacheURL, iLevel, values, ReadLocked(fFileDate), iIndex);
  if (!loaded) {
    if (fState == pasUninitialized) OpenDecoder();
    if (fState == pasError) {
      values.fill(1.0f);  // a full-scale band: nothing to show, nothing to store
    } else if (!DecodeChunk(iLevel, iIndex, values)) {
      return;
    }
  }
  if (fWorkerThread->Terminated()) return;
  {
    // The guard was free during decoding, so SetCacheData may have filled the slot meanwhile; that
    // chunk is then kept.
    TReadGuard guard(*this);
    EnsureLevel(iLevel);
    auto& chunk = fChunks[std::size_t(iLevel)][std::size_t(iIndex)];
    if (!chunk) {
      chunk = std::make_unique<TChunk>();
      chunk->Data = values;
    }
  }
  // Only freshly decoded chunks go to the service, not those just loaded from it or the band that
  // stands for an error.
  if (loaded || fState != pasReady || !fService || cacheURL.isEmpty()) return;
  // A file of 600 s at level 3 has chunks of 75 s, stored if the threshold is no higher; level 0
  // is stored for any duration.
  const double chunkDuration = ReadLocked(fItem)->GetDuration() / double(std::int64_t(1) << iLevel);
  if (iLevel == 0 || chunkDuration >= fService->GetCacheThreshold())
    fService->SetPeakData(cacheURL, iLevel, values, iIndex);
}
