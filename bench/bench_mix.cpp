// Cost of mixing N stereo sources, each with a volume slide and an envelope, at 48 kHz on one core:
// 48 kHz FLAC (mixed at its rate) and 44.1 kHz MP3 (resampled by the mixer) alternate. The material
// is decoded by ffmpeg once before timing, so the figures are mixing and resampling alone. BM_Memcpy
// copies the same bytes the sources deliver: the physical limit of the machine, in the same run.
//
// Counters: "xRealTime" = seconds of audio mixed per second of work; "ns/frame/src" = nanoseconds
// per output frame and source.
#include "platform/audio/mixer/TMixer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kMixRate = 48000;
constexpr int kBlock = 1024;

// Ten seconds of a sweep encoded by ffmpeg and decoded back to float frames.
std::vector<float> DecodedMaterial(const std::string& iCodec, int iRate) {
  const std::string folder = "/tmp/trevalon-bench-mix";
  const std::string encoded = folder + "/material." + iCodec;
  const std::string raw = encoded + ".f32";
  const std::string codecArgs = iCodec == "mp3" ? "-c:a libmp3lame -b:a 192k" : "-c:a flac";
  const std::string command =
      "mkdir -p " + folder + " && ffmpeg -nostdin -loglevel error -y -f lavfi -i 'aevalsrc=0.5*sin(2*PI*(200+300*t)*t)|0.5*sin(2*PI*(300+200*t)*t):d=10:s=" +
      std::to_string(iRate) + "' " + codecArgs + " " + encoded + " && ffmpeg -nostdin -loglevel error -y -i " +
      encoded + " -f f32le -ac 2 " + raw;
  if (std::system(command.c_str()) != 0) return {};
  std::ifstream file(raw, std::ios::binary | std::ios::ate);
  std::vector<float> frames(static_cast<std::size_t>(file.tellg()) / sizeof(float));
  file.seekg(0);
  file.read(reinterpret_cast<char*>(frames.data()), static_cast<std::streamsize>(frames.size() * sizeof(float)));
  return frames;
}

const std::vector<float>& Flac48k() {
  static const std::vector<float> frames = DecodedMaterial("flac", 48000);
  return frames;
}

const std::vector<float>& Mp344k() {
  static const std::vector<float> frames = DecodedMaterial("mp3", 44100);
  return frames;
}

// Decoded material played in a loop from memory.
class TLoopSource : public IMixSource {
public:
  TLoopSource(const std::vector<float>& iFrames, int iRate, int iStart)
      : fFrames(iFrames), fRate(iRate), fPosition(iStart % Count()) {}
  int SampleRate() const override { return fRate; }
  int Channels() const override { return 2; }
  int Read(float* oFrames, int iFrames) override {
    int done = 0;
    while (done < iFrames) {
      const int run = std::min(iFrames - done, Count() - fPosition);
      std::memcpy(oFrames + 2 * done, fFrames.data() + 2 * fPosition, sizeof(float) * 2 * run);
      done += run;
      fPosition = (fPosition + run) % Count();
    }
    return done;
  }
  bool Ended() const override { return false; }
  std::int64_t Position() const override { return fPosition; }

private:
  int Count() const { return static_cast<int>(fFrames.size() / 2); }
  const std::vector<float>& fFrames;
  int fRate;
  int fPosition;
};

void SetCounters(benchmark::State& ioState, int iSources) {
  const double frames = double(ioState.iterations()) * kBlock;
  ioState.counters["xRealTime"] = benchmark::Counter(frames / kMixRate, benchmark::Counter::kIsRate);
  // Inverted rate of (frames x sources / 1e9): the seconds per billion, i.e. nanoseconds per one.
  ioState.counters["ns/frame/src"] =
      benchmark::Counter(frames * iSources / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void MixSources(benchmark::State& ioState, bool iResampleHalf) {
  const int sources = static_cast<int>(ioState.range(0));
  if (Flac48k().empty() || Mp344k().empty()) {
    ioState.SkipWithError("ffmpeg could not make the material");
    return;
  }
  TMixer mixer(kMixRate, 2, mxfNonStop);
  std::vector<std::shared_ptr<TLoopSource>> inputs;
  for (int s = 0; s < sources; ++s) {
    const bool mp3 = iResampleHalf && s % 2 == 1;
    auto source = std::make_shared<TLoopSource>(mp3 ? Mp344k() : Flac48k(), mp3 ? 44100 : 48000, s * 4410);
    mixer.AddInput(source, 0);
    // A slide that lasts the whole run and an envelope with a node every half second.
    mixer.SlideVolume(*source, 0.1f, std::int64_t(kMixRate) * 3600);
    std::vector<TVolumeEnvelope::TNode> nodes;
    for (int n = 0; n < 7200; ++n) nodes.push_back({std::int64_t(n) * kMixRate / 2, n % 2 ? 0.5f : 1.0f});
    mixer.SetEnvelope(*source, TVolumeEnvelope(std::move(nodes)));
    inputs.push_back(std::move(source));
  }
  std::vector<float> out(kBlock * 2);
  for (auto _ : ioState) {
    mixer.Read(out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
  }
  SetCounters(ioState, sources);
}

void BM_MixResampled(benchmark::State& ioState) { MixSources(ioState, true); }
void BM_MixSameRate(benchmark::State& ioState) { MixSources(ioState, false); }

// The bytes all sources deliver per block, copied once: what any mixer must at least move.
void BM_Memcpy(benchmark::State& ioState) {
  const int sources = static_cast<int>(ioState.range(0));
  std::vector<float> from(std::size_t(sources) * kBlock * 2, 0.25f), to(from.size());
  for (auto _ : ioState) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(float));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  SetCounters(ioState, sources);
}

BENCHMARK(BM_MixResampled)->Arg(2)->Arg(8)->Arg(32)->Arg(128);
BENCHMARK(BM_MixSameRate)->Arg(2)->Arg(8)->Arg(32)->Arg(128);
BENCHMARK(BM_Memcpy)->Arg(2)->Arg(8)->Arg(32)->Arg(128);

}  // namespace

BENCHMARK_MAIN();
