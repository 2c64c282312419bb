// The file analyses of the audio engine on a 3-minute MP3 and FLAC (TREVALON_BENCH_SECONDS), on
// one core: the import's one pass (TBassFileAnalyzer: sample peak, true peak, integrated loudness,
// the level positions, the auto cue's Cue In, Fade Out and Cue Out, and the peak pyramid's levels 0
// to 6 handed to a registered peak data service), beside a bare reference in this program that
// decodes the file with libav (libavformat, libavcodec, libswresample to interleaved float) and
// feeds libebur128 in the same mode.
//
// Counters: "xRealTime" = seconds of audio analysed per second of work; BM_Engine's "vs_reference"
// = its time / the reference's time on the same file in the same run (target: at most 1.1), and
// "vs_reference_cpu" the same in processor time, which a shared machine disturbs less.
#include "BenchSupport.h"
#include "TRecordingPeakDataService.h"

#include "modules/Audio/TBassAudioModule.h"
#include "modules/Audio/TBassFileAnalyzer.h"
#include "modules/Core/TCoreModule.h"
#include "Playlist/TFilePlaylistItem.h"
#include "Classes/Instance/IFactory.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}
#include <ebur128.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

struct TAnalysisFormat {
  const char* Name;
  const char* Extension;
  const char* Encoder;
};

const TAnalysisFormat kAnalysisFormats[] = {
    {"mp3", "mp3", "-c:a libmp3lame -b:a 192k"},
    {"flac", "flac", "-c:a flac"},
};

double AnalysisSeconds() {
  const char* seconds = std::getenv("TREVALON_BENCH_SECONDS");
  return seconds ? std::atof(seconds) : 180.0;
}

// Music-like material with distinct channels and a second of silence at both ends.
std::string AnalysisMaterial(const TAnalysisFormat& iFormat) {
  const std::string folder = "/tmp/trevalon-bench-analysis";
  const std::string seconds = std::to_string(static_cast<int>(AnalysisSeconds()));
  const std::string path = folder + "/" + iFormat.Name + "-" + seconds + "." + iFormat.Extension;
  if (access(path.c_str(), R_OK) == 0) return path;
  const std::string envelope = "between(t\\,1\\," + std::to_string(static_cast<int>(AnalysisSeconds()) - 1) + ")";
  const std::string command = "mkdir -p " + folder + " && ffmpeg -nostdin -loglevel error -y -f lavfi -i 'aevalsrc=" +
                              envelope + "*(0.4*sin(2*PI*(200+20*t)*t)+0.1*random(0))|" + envelope +
                              "*(0.4*sin(2*PI*(300+10*t)*t)+0.1*random(1)):d=" + seconds + ":s=44100' " +
                              iFormat.Encoder + " " + path + ".part." + iFormat.Extension + " && mv " + path +
                              ".part." + iFormat.Extension + " " + path;
  return std::system(command.c_str()) == 0 ? path : std::string();
}

using TAnalysisClock = std::chrono::steady_clock;

double SecondsSince(TAnalysisClock::time_point iStart) {
  return std::chrono::duration<double>(TAnalysisClock::now() - iStart).count();
}

// The reference: libav's decoder straight into libebur128, nothing else.
bool ReferenceAnalysis(const std::string& iPath, double& oLoudness) {
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, iPath.c_str(), nullptr, nullptr) < 0) return false;
  avformat_find_stream_info(format, nullptr);
  const AVCodec* codec = nullptr;
  const int stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
  AVCodecContext* decoder = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(decoder, format->streams[stream]->codecpar);
  decoder->thread_count = 1;
  avcodec_open2(decoder, codec, nullptr);
  const int channels = decoder->ch_layout.nb_channels;
  SwrContext* resampler = nullptr;
  swr_alloc_set_opts2(&resampler, &decoder->ch_layout, AV_SAMPLE_FMT_FLT, decoder->sample_rate, &decoder->ch_layout,
                      decoder->sample_fmt, decoder->sample_rate, 0, nullptr);
  swr_init(resampler);
  ebur128_state* state = ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(decoder->sample_rate),
                                      EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  std::vector<float> samples;
  auto drain = [&] {
    while (avcodec_receive_frame(decoder, frame) == 0) {
      samples.resize(std::size_t(frame->nb_samples) * std::size_t(channels));
      auto* out = reinterpret_cast<std::uint8_t*>(samples.data());
      const int converted = swr_convert(resampler, &out, frame->nb_samples,
                                        const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
      if (converted > 0) ebur128_add_frames_float(state, samples.data(), std::size_t(converted));
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == stream && avcodec_send_packet(decoder, packet) == 0) drain();
    av_packet_unref(packet);
  }
  avcodec_send_packet(decoder, nullptr);
  drain();
  ebur128_loudness_global(state, &oLoudness);
  double peak = 0;
  for (int channel = 0; channel < channels; ++channel) ebur128_true_peak(state, unsigned(channel), &peak);
  ebur128_destroy(&state);
  av_frame_free(&frame);
  av_packet_free(&packet);
  swr_free(&resampler);
  avcodec_free_context(&decoder);
  avformat_close_input(&format);
  return true;
}

struct TReferenceTimes {
  double Real = 0;
  double Processor = 0;
};
std::map<std::string, TReferenceTimes> gReference;

void BM_Reference(benchmark::State& ioState, const TAnalysisFormat& iFormat) {
  const std::string path = AnalysisMaterial(iFormat);
  if (path.empty()) return ioState.SkipWithError("ffmpeg could not make the material");
  double loudness = 0;
  ReferenceAnalysis(path, loudness);  // the file in the page cache, the code paged in
  TReferenceTimes total;
  for (auto _ : ioState) {
    const auto start = TAnalysisClock::now();
    const double processorStart = ProcessCPUSeconds();
    if (!ReferenceAnalysis(path, loudness)) return ioState.SkipWithError("libav could not open the material");
    benchmark::DoNotOptimize(loudness);
    total.Processor += ProcessCPUSeconds() - processorStart;
    const double seconds = SecondsSince(start);
    ioState.SetIterationTime(seconds);
    total.Real += seconds;
  }
  const auto iterations = double(ioState.iterations());
  gReference[iFormat.Name] = {total.Real / iterations, total.Processor / iterations};
  ioState.counters["xRealTime"] = AnalysisSeconds() / gReference[iFormat.Name].Real;
}

void BM_Engine(benchmark::State& ioState, const TAnalysisFormat& iFormat) {
  const std::string path = AnalysisMaterial(iFormat);
  if (path.empty()) return ioState.SkipWithError("ffmpeg could not make the material");
  TBenchInstance instance({&TCoreModule::ClassInfo(), &TBassAudioModule::ClassInfo()});
  // A receiver of the peaks that keeps every level the pass computes.
  instance.Get()->GetFactory()->RegisterClass(IPeakDataService::IID,
                                              TRecordingPeakDataService::ClassInfo().CreateAdapter(), 0);
  TRecordingPeakDataService::sThreshold = 0;
  const Ref<TBassFileAnalyzer> analyzer = MakeRef<TBassFileAnalyzer>(instance.Get());
  const Ref<TFilePlaylistItem> item = MakeRef<TFilePlaylistItem>(instance.Get());
  item->SetFilename(QString::fromStdString(path));
  item->SetDuration(AnalysisSeconds());
  const auto analyse = [&] {
    TAudioAnalysis analysis;
    analysis.MeasureLevels = true;
    analysis.AutoCue = {ptCueIn, ptFadeOut, ptCueOut};
    analyzer->AnalyzeItem(item, analysis, {});
    benchmark::DoNotOptimize(analysis);
  };
  analyse();
  TReferenceTimes total;
  for (auto _ : ioState) {
    const auto start = TAnalysisClock::now();
    const double processorStart = ProcessCPUSeconds();
    analyse();
    total.Processor += ProcessCPUSeconds() - processorStart;
    const double seconds = SecondsSince(start);
    ioState.SetIterationTime(seconds);
    total.Real += seconds;
  }
  const auto iterations = double(ioState.iterations());
  ioState.counters["xRealTime"] = AnalysisSeconds() / (total.Real / iterations);
  ioState.counters["peak_chunks"] = double(TRecordingPeakDataService::sChunks.size());
  if (const auto reference = gReference.find(iFormat.Name); reference != gReference.end()) {
    ioState.counters["vs_reference"] = total.Real / iterations / reference->second.Real;
    ioState.counters["vs_reference_cpu"] = total.Processor / iterations / reference->second.Processor;
  }
}

}  // namespace

int main(int argc, char** argv) {
  PinToOneCore();
  for (const TAnalysisFormat& format : kAnalysisFormats) {
    benchmark::RegisterBenchmark((std::string("BM_Reference/") + format.Name).c_str(), BM_Reference, format)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark((std::string("BM_Engine/") + format.Name).c_str(), BM_Engine, format)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
