// Cost of mixing N stereo sources, each with a volume slide and an envelope, at 48 kHz on one core
// (the program pins itself to a quiet core): BM_MixAtMixerRate with 48 kHz FLAC material only,
// BM_MixResampled with 44.1 kHz MP3 material only, every source resampled by the mixer. The material
// is decoded by ffmpeg once before timing and every source reads its own two seconds of it from its
// own memory (as decoded sources do, not one buffer shared in the cache), so the figures are mixing
// and resampling alone. BM_Memcpy copies the same bytes the sources deliver: the physical limit of
// the machine, in the same run. BM_SoxrAlone resamples the same 44.1 kHz material of N sources to
// 48 kHz with libsoxr called directly, with the mixer's settings (float, high quality, one thread)
// and its block size, without mixing anything: the reference of BM_MixResampled (goal: at most 1.1
// times it). BM_FirstMixInFreshProcess: a child process started for it (this
// program as "bench_mix --first-mix") opens 8 files through the layer (FLAC 48 kHz and MP3 44.1 kHz
// alternating), plugs them into a mixer channel and mixes its first block: the time from the first
// open to that block, as at a program start (files cached).
//
// Times are processor time (the mixing runs on the calling thread), so that waiting for a core on
// a loaded machine does not count; the cases run interleaved. Counters: "xRealTime" = seconds of
// audio mixed per second of processor time; "ns/frame/src" = nanoseconds of processor time per
// output frame and source.
#include "BenchCore.h"

#include "platform/audio/AudioLibrary.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"
#include "platform/audio/mixer/TMixer.h"

#include <benchmark/benchmark.h>

#include <soxr.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kMixRate = 48000;
constexpr int kBlock = 1024;

const std::string kMixFolder = "/tmp/trevalon-bench-mix";

// Ten seconds of a sweep encoded by ffmpeg and decoded back to float frames.
std::vector<float> DecodedMaterial(const std::string& iCodec, int iRate) {
  const std::string& folder = kMixFolder;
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

constexpr int kMixLoopFrames = 2 * 48000;

// Two seconds of decoded material, copied from its own offset into memory of its own, played in a
// loop.
class TLoopSource : public IMixSource {
public:
  TLoopSource(const std::vector<float>& iMaterial, int iRate, int iStart) : fRate(iRate) {
    const std::size_t materialFrames = iMaterial.size() / 2;
    fFrames.resize(std::size_t(kMixLoopFrames) * 2);
    for (std::size_t f = 0; f < std::size_t(kMixLoopFrames); ++f) {
      const std::size_t from = (std::size_t(iStart) + f) % materialFrames;
      fFrames[2 * f] = iMaterial[2 * from];
      fFrames[2 * f + 1] = iMaterial[2 * from + 1];
    }
  }
  int SampleRate() const override { return fRate; }
  int Channels() const override { return 2; }
  int Read(float* oFrames, int iFrames) override {
    int done = 0;
    while (done < iFrames) {
      const int run = std::min(iFrames - done, kMixLoopFrames - fPosition);
      std::memcpy(oFrames + 2 * done, fFrames.data() + 2 * fPosition, sizeof(float) * 2 * run);
      done += run;
      fPosition = (fPosition + run) % kMixLoopFrames;
    }
    return done;
  }
  bool Ended() const override { return false; }
  std::int64_t Position() const override { return fPosition; }

private:
  std::vector<float> fFrames;
  int fRate;
  int fPosition = 0;
};

void SetCounters(benchmark::State& ioState, int iSources) {
  const double frames = double(ioState.iterations()) * kBlock;
  ioState.counters["xRealTime"] = benchmark::Counter(frames / kMixRate, benchmark::Counter::kIsRate);
  // Inverted rate of (frames x sources / 1e9): the seconds per billion, i.e. nanoseconds per one.
  ioState.counters["ns/frame/src"] =
      benchmark::Counter(frames * iSources / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void MixSources(benchmark::State& ioState, bool iResampled) {
  const int sources = static_cast<int>(ioState.range(0));
  if (Flac48k().empty() || Mp344k().empty()) {
    ioState.SkipWithError("ffmpeg could not make the material");
    return;
  }
  TMixer mixer(kMixRate, 2, mxfNonStop);
  std::vector<std::shared_ptr<TLoopSource>> inputs;
  for (int s = 0; s < sources; ++s) {
    auto source = std::make_shared<TLoopSource>(iResampled ? Mp344k() : Flac48k(), iResampled ? 44100 : 48000,
                                                s * 4410);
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
void BM_MixAtMixerRate(benchmark::State& ioState) { MixSources(ioState, false); }

// One source's resampling by libsoxr alone: blocks of the mixer's size (a whole number of the rates'
// common unit near 256 frames: 294 at 44.1 to 48 kHz) fed until a block of output is there.
class TSoxrAlone {
public:
  explicit TSoxrAlone(int iStart) : fSource(Mp344k(), 44100, iStart), fBlock(kInBlock * 2), fOut(kBlock * 4) {
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    fSoxr = soxr_create(44100, kMixRate, 2, nullptr, &io, &quality, &runtime);
  }
  ~TSoxrAlone() { soxr_delete(fSoxr); }
  TSoxrAlone(const TSoxrAlone&) = delete;
  TSoxrAlone& operator=(const TSoxrAlone&) = delete;
  // Takes iFrames output frames, resampling a block whenever those of the last one are used up.
  void Produce(int iFrames) {
    while (iFrames > 0) {
      if (fOutLeft == 0) {
        fSource.Read(fBlock.data(), kInBlock);
        std::size_t used = 0, done = 0;
        soxr_process(fSoxr, fBlock.data(), kInBlock, &used, fOut.data(), fOut.size() / 2, &done);
        fOutLeft = static_cast<int>(done);
      }
      const int taken = std::min(iFrames, fOutLeft);
      fOutLeft -= taken;
      iFrames -= taken;
    }
    benchmark::DoNotOptimize(fOut.data());
  }

private:
  static constexpr int kInBlock = 294;
  soxr_t fSoxr = nullptr;
  TLoopSource fSource;
  std::vector<float> fBlock;
  std::vector<float> fOut;
  int fOutLeft = 0;
};

void BM_SoxrAlone(benchmark::State& ioState) {
  const int sources = static_cast<int>(ioState.range(0));
  if (Mp344k().empty()) {
    ioState.SkipWithError("ffmpeg could not make the material");
    return;
  }
  std::vector<std::unique_ptr<TSoxrAlone>> resamplers;
  for (int s = 0; s < sources; ++s) resamplers.push_back(std::make_unique<TSoxrAlone>(s * 4410));
  // Past soxr's start, as the mixer's resamplers are before they play.
  for (auto& resampler : resamplers) resampler->Produce(64 * kBlock);
  for (auto _ : ioState)
    for (auto& resampler : resamplers) resampler->Produce(kBlock);
  SetCounters(ioState, sources);
}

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

// In the child: opens the files, mixes one block; prints the seconds from the first open.
int FirstMix(int iFiles) {
  const std::string flac = kMixFolder + "/material.flac", mp3 = kMixFolder + "/material.mp3";
  const auto start = std::chrono::steady_clock::now();
  const TAudioHandle mixer = AudioMixerStreamCreate(kMixRate, 2, asfDecode | asfFloat | mxfNonStop);
  for (int f = 0; f < iFiles; ++f) {
    const TAudioHandle channel =
        AudioStreamCreateFile(QString::fromStdString(f % 2 ? mp3 : flac), asfDecode | asfFloat);
    if (!channel || !AudioMixerStreamAddChannel(mixer, channel, 0)) return 1;
  }
  std::vector<float> out(kBlock * 2);
  if (AudioChannelGetData(mixer, out.data(), static_cast<std::uint32_t>(out.size() * sizeof(float))) <= 0) return 1;
  std::printf("%.9f\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  std::fflush(stdout);
  // The process ends here: tearing down threads and handles is not what is measured.
  _exit(0);
}

void BM_FirstMixInFreshProcess(benchmark::State& ioState) {
  if (Flac48k().empty() || Mp344k().empty()) {
    ioState.SkipWithError("ffmpeg could not make the material");
    return;
  }
  const std::string command = "/proc/" + std::to_string(getpid()) + "/exe --first-mix 8";
  for (auto _ : ioState) {
    FILE* output = popen(command.c_str(), "r");
    double seconds = -1;
    char line[128];
    if (output && std::fgets(line, sizeof line, output)) seconds = std::atof(line);
    if (!output || pclose(output) != 0 || seconds < 0) {
      ioState.SkipWithError("the child could not mix");
      return;
    }
    ioState.SetIterationTime(seconds);
  }
}

BENCHMARK(BM_MixAtMixerRate)->Arg(2)->Arg(8)->Arg(32)->Arg(128);
BENCHMARK(BM_MixResampled)->Arg(2)->Arg(8)->Arg(32)->Arg(128);
BENCHMARK(BM_SoxrAlone)->Arg(2)->Arg(8)->Arg(32)->Arg(128);
BENCHMARK(BM_Memcpy)->Arg(2)->Arg(8)->Arg(32)->Arg(128);
BENCHMARK(BM_FirstMixInFreshProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--first-mix") == 0) return FirstMix(std::atoi(argv[2]));
  PinToOneCore();
  return RunBenchmarksInterleaved(argc, argv);
}
