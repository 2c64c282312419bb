#include "TestPlayoutMixer.h"

#include "platform/audio/AudioLibrary.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"

#include <cmath>

namespace {
// Thirty-two sources at these volumes stay below full scale together.
constexpr float kPlayoutLoud = 0.03f;
constexpr float kPlayoutQuiet = 0.01f;

bool ShapePlayoutSource(TAudioHandle iSource, int iIndex, int iRate, double iSeconds) {
  if (iIndex % 2 == 0) {
    return AudioChannelSetAttribute(iSource, aaVolume, 0.0f) &&
           AudioChannelSlideAttribute(iSource, aaVolume, kPlayoutLoud,
                                      static_cast<std::uint32_t>(std::lround(iSeconds * 1000)));
  }
  // Nodes in the mixer's bytes (stereo float frames), staggered so that the sources do not swing
  // together.
  std::vector<TAudioMixerNode> nodes;
  const std::int64_t halfSecond = iRate / 2;
  const std::int64_t last = std::llround(iSeconds * iRate);
  for (std::int64_t frame = (iIndex % 7) * halfSecond / 7; frame <= last; frame += halfSecond)
    nodes.push_back({frame * 8, nodes.size() % 2 ? kPlayoutLoud : kPlayoutQuiet});
  return AudioMixerChannelSetEnvelope(iSource, ameVolume, nodes.data(), static_cast<int>(nodes.size()));
}
}  // namespace

QList<TPlayoutFormat> PlayoutFormats() {
  return {{QStringLiteral("wav"), 48000, {"-c:a", "pcm_s16le"}},
          {QStringLiteral("flac"), 44100, {"-c:a", "flac"}},
          {QStringLiteral("mp3"), 44100, {"-c:a", "libmp3lame", "-b:a", "192k"}},
          {QStringLiteral("ogg"), 48000, {"-c:a", "libvorbis", "-q:a", "4"}}};
}

TPlayoutMixer CreatePlayoutMixer(int iRate, const QStringList& iFiles, double iSeconds) {
  TPlayoutMixer result;
  result.Mixer = AudioMixerStreamCreate(iRate, 2, mxfNonStop);
  if (result.Mixer == 0) return {};
  // Keeps the error of the call that failed while the mixer (and the sources in it) go.
  const auto fail = [&result](TAudioHandle iLoose) {
    const TAudioError error = AudioErrorGetCode();
    if (iLoose != 0) AudioStreamFree(iLoose);
    AudioStreamFree(result.Mixer);
    SetAudioError(error);
    return TPlayoutMixer{};
  };
  for (const QString& file : iFiles) {
    const TAudioHandle source = AudioStreamCreateFile(file, asfDecode);
    if (source == 0) return fail(0);
    if (!AudioMixerStreamAddChannel(result.Mixer, source, mifBuffer | mifAutoFree)) return fail(source);
    result.Sources.push_back(source);
    if (!ShapePlayoutSource(source, static_cast<int>(result.Sources.size()) - 1, iRate, iSeconds))
      return fail(0);
  }
  return result;
}
