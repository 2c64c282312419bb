/*
 * Finds the cue points of a file by its level. PlanSearch turns the settings and the requested
 * types into a TSearch; Search fills it by decoding the file, or SearchInPass from an analysis
 * already made; ApplySearch writes the results to the item. PerformAutoCueSelective plans, decodes
 * and applies in that order within one update of the item. During Search the three flags say what
 * is still to be found: each is cleared when its point is found, and a result stays 0 where
 * nothing was loud enough.
 */
#include "modules/Audio/TBassAutoCueEngine.h"

#include "modules/Audio/BassErrors.h"
#include "modules/Audio/EBassAudio.h"
#include "modules/Audio/TBassAnalysisPass.h"
#include "modules/Audio/TBassFileDataChannel.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/ValueText.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "platform/audio/AudioLibrary.h"

#include <cmath>
#include <vector>

namespace {

const QString kAutoCueCategory = QStringLiteral("Trevalon");
const QString kAutoCueSection = QStringLiteral("AutoCue");
constexpr TCuePositionType kSearchedTypes[] = {ptCueIn, ptFadeOut, ptCueOut};

// Converts a threshold in dB to a linear sample level. With a threshold of -20 and an
// amplification of +6 the level is 10 to the power of -26/20, about 0.05; such a sample plays at
// about 0.1, which is -20 dB.
float LinearThreshold(int iThreshold, float iAmplification) {
  return static_cast<float>(std::pow(10.0, (double(iThreshold) - iAmplification) / 20.0));
}

}  // namespace

const TInstanceObjectClass& TBassAutoCueEngine::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBassAutoCueEngine, TInstanceObject>(
      QStringLiteral("TBassAutoCueEngine"), {ClassIDAttribute(QStringLiteral("BassAutoCueEngine"))});
  return info;
}

TBassAutoCueEngine::TBassAutoCueEngine(const Ref<IInstanceData>& iInstance) : TInstanceObject(iInstance) {
  const Ref<IConfiguration> config = iInstance->GetConfig();
  // One default for each entry of kSearchedTypes, in the same order. Without amplification -20 dB
  // is a level of 0.1, while -200 dB is 1e-10, which practically any sample other than digital
  // silence exceeds.
  const int defaults[] = {-200, -20, -200};
  for (std::size_t i = 0; i < std::size(kSearchedTypes); ++i) {
    const TCuePositionType type = kSearchedTypes[i];
    // "CueIn", "FadeOut", "CueOut": the type's name without its prefix.
    const QString name = TEnum<TCuePositionType>::ToKey(type);
    // Both arrays are indexed by the enum value, which must stay below their 16 entries. The cast
    // drops a fraction of the threshold: -20.7 becomes -20.
    fEnabled[type] = config->ReadOnOff(kAutoCueCategory, kAutoCueSection, name + QStringLiteral("Enabled"), true);
    // A text that is not a number fails the construction.
    fThreshold[type] = static_cast<int>(StrToFloatInvariant(config->ReadString(
        kAutoCueCategory, kAutoCueSection, name + QStringLiteral("Threshold"), QString::number(defaults[i]))));
  }
  fMaxFadeLength = config->ReadFloat(kAutoCueCategory, kAutoCueSection, QStringLiteral("MaxFadeLength"), 0);
  const int bufferSize = config->ReadInteger(kAutoCueCategory, kAutoCueSection, QStringLiteral("BufferSize"), 262144);
  // The size counts float samples over all channels, not bytes: 262144 take 1 MiB and hold about 3
  // seconds of 44100 Hz stereo. The lower bound also keeps a negative setting from becoming a huge
  // unsigned size.
  fSearchBufferSize = static_cast<std::uint32_t>(std::max(bufferSize, 1024));
}

// With the default settings the key is "1:-200;1:-20;1:-200;0". The 17 digits keep two different
// fade lengths from giving the same text.
QString TBassAutoCueEngine::SettingsKey() const {
  QString key;
  for (const TCuePositionType type : kSearchedTypes)
    key += QStringLiteral("%1:%2;").arg(fEnabled[type] ? 1 : 0).arg(fThreshold[type]);
  return key + QString::number(fMaxFadeLength, 'g', 17);
}

void TBassAutoCueEngine::PerformAutoCue(const Ref<IPlaylistItem>& iItem) {
  PerformAutoCueSelective(iItem, {ptCueIn, ptFadeOut, ptCueOut});
}

// A type that is asked for but switched off is not searched, yet ApplySearch still sets its
// position, to 0. When Search throws, no position is set.
void TBassAutoCueEngine::PerformAutoCueSelective(const Ref<IPlaylistItem>& iItem, const TCuePositionTypes& iTypes) {
  TUpdateGuard guard(*iItem);
  TSearch search = PlanSearch(iTypes, iItem->GetAmplification());
  if (search.CueIn || search.FadeOut || search.CueOut) Search(iItem, search);
  ApplySearch(iItem, iTypes, search);
}

TBassAutoCueEngine::TSearch TBassAutoCueEngine::PlanSearch(const TCuePositionTypes& iTypes,
                                                           float iAmplification) const {
  TSearch search;
  search.CueIn = fEnabled[ptCueIn] && iTypes.Contains(ptCueIn);
  search.FadeOut = fEnabled[ptFadeOut] && iTypes.Contains(ptFadeOut);
  search.CueOut = fEnabled[ptCueOut] && iTypes.Contains(ptCueOut);
  search.CueInLevel = LinearThreshold(fThreshold[ptCueIn], iAmplification);
  search.FadeOutLevel = LinearThreshold(fThreshold[ptFadeOut], iAmplification);
  search.CueOutLevel = LinearThreshold(fThreshold[ptCueOut], iAmplification);
  return search;
}

void TBassAutoCueEngine::SearchInPass(const TBassAnalysisPass& iPass, TSearch& ioSearch) {
  if (ioSearch.CueIn) ioSearch.CueInResult = iPass.StartOfFirstAbove(ioSearch.CueInLevel).value_or(0);
  if (ioSearch.FadeOut) ioSearch.FadeOutResult = iPass.EndOfLastAbove(ioSearch.FadeOutLevel).value_or(0);
  if (ioSearch.CueOut) ioSearch.CueOutResult = iPass.EndOfLastAbove(ioSearch.CueOutLevel).value_or(0);
}

// Takes the search by value, so limiting the fade does not change the caller's results. With a
// maximum of 5 seconds, a fade-out at 180 and a cue-out at 192, the cue-out becomes 185. A
// fade-out of 0 was not found or not searched and limits nothing.
void TBassAutoCueEngine::ApplySearch(const Ref<IPlaylistItem>& iItem, const TCuePositionTypes& iTypes,
                                     TSearch iSearch) const {
  // A limited fade: the sound ends at most that long after the fade-out point.
  if (fMaxFadeLength > 0 && iSearch.FadeOutResult > 0 &&
      iSearch.CueOutResult > iSearch.FadeOutResult + fMaxFadeLength)
    iSearch.CueOutResult = iSearch.FadeOutResult + fMaxFadeLength;
  if (iTypes.Contains(ptCueIn)) iItem->SetCuePosition(ptCueIn, iSearch.CueInResult);
  if (iTypes.Contains(ptFadeOut)) iItem->SetCuePosition(ptFadeOut, iSearch.FadeOutResult);
  if (iTypes.Contains(ptCueOut)) iItem->SetCuePosition(ptCueOut, iSearch.CueOutResult);
}

void TBassAutoCueEngine::Search(const Ref<IPlaylistItem>& iItem, TSearch& ioSearch) {
  const Ref<IFilePlaylistItem> file = Supports<IFilePlaylistItem>(iItem);
  if (!file) throw EBassAudio(BassErrorToText(aeFileOpen));
  // Read for each search, unlike the settings taken in the constructor, so a change counts from
  // the next search on.
  const bool exactSeeking =
      Instance()->GetConfig()->ReadOnOff(kAutoCueCategory, kAutoCueSection, QStringLiteral("SetPos"), true);
  const TBassFileDataChannel channel(file->CreateFileData(), exactSeeking ? std::uint32_t(asfPrescan) : 0u,
                                     file->GetFilename());
  if (channel.Handle() == 0) throw EBassAudio(BassErrorToText(channel.ErrorCode()));
  const TAudioHandle handle = channel.Handle();
  std::vector<float> buffer(fSearchBufferSize);
  const auto bufferBytes = static_cast<std::uint32_t>(buffer.size() * sizeof(float));

  // Forwards to the first sample above the level; a read error ends the search there.
  std::int64_t position = 0;
  // The position counts bytes, 4 for each float, and samples of all channels are tested in turn.
  // In 44100 Hz stereo the sample at index 88200 starts at byte 352800, which is 1 second.
  // Clearing the flag ends the outer loop as well.
  while (ioSearch.CueIn && AudioChannelIsActive(handle) == aasPlaying) {
    const int read = AudioChannelGetData(handle, buffer.data(), bufferBytes);
    // The cast to int matters: compared with an unsigned size, a negative error result would count
    // as a large number and the loop would go on.
    if (read < int(sizeof(float))) break;
    for (int i = 0; i < read / int(sizeof(float)); ++i, position += 4)
      if (std::fabs(buffer[std::size_t(i)]) > ioSearch.CueInLevel) {
        ioSearch.CueInResult = AudioChannelBytes2Seconds(handle, position);
        ioSearch.CueIn = false;
        break;
      }
  }

  // Backwards block by block; the position found is the end of the sample.
  std::int64_t end = AudioChannelGetLength(handle, apmByte);
  position = end;
  // With 2500000 bytes and a buffer of 1048576 the blocks start at 1451424, 402848 and 0; the last
  // one is only 402848 bytes long, so no sample is read twice.
  while ((ioSearch.FadeOut || ioSearch.CueOut) && end > 0) {
    const std::int64_t size = std::min<std::int64_t>(bufferBytes, end);
    end = std::max<std::int64_t>(end - size, 0);
    if (!AudioChannelSetPosition(handle, end, apmByte)) break;
    const int read = AudioChannelGetData(handle, buffer.data(), static_cast<std::uint32_t>(size));
    if (read <= 0) break;
    for (int i = read / int(sizeof(float)) - 1; i >= 0; --i, position -= 4) {
      const float sample = std::fabs(buffer[std::size_t(i)]);
      if (ioSearch.FadeOut && ioSearch.FadeOutResult == 0 && sample > ioSearch.FadeOutLevel) {
        ioSearch.FadeOutResult = AudioChannelBytes2Seconds(handle, position);
        ioSearch.FadeOut = false;
      }
      // Tested apart from the fade-out, as either level may be the lower one. Going backwards, the
      // lower level is normally met first, so the cue-out lies at or after the fade-out.
      if (ioSearch.CueOut && sample > ioSearch.CueOutLevel) {
        ioSearch.CueOutResult = AudioChannelBytes2Seconds(handle, position);
        ioSearch.CueOut = false;
      }
      if (!ioSearch.FadeOut && !ioSearch.CueOut) break;
    }
    // A short read leaves the rest of the block unexamined: the position goes on from its start.
    position = end;
  }
}
