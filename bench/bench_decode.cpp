// Decoding speed of the audio library layer per format, side by side with `ffmpeg -threads 1 -i X
// -f null -` on the same file in the same run, and the time to open a file and deliver its first
// 100 ms (cold: the file's pages dropped from the page cache first; warm: cached; fresh-process:
// cold, and the first open of a process that has opened nothing before, as at a program start: a
// child process of this program, "bench_decode --first-open <file>", measures it and reports it).
//
// The whole program is pinned to the quietest core (ffmpeg inherits the pinning; BenchCore.h), so
// that both sides run alike on a shared machine. The material is two
// minutes (TREVALON_BENCH_SECONDS) of a stereo sweep with noise, encoded once per format into
// /tmp/trevalon-bench-decode.
//
// BM_SeekMp3/<cbr|vbr>: the first seek to 60 minutes of a channel just opened on a 70-minute MP3
// file without a prescan (target: at most 1 ms), and BM_SeekMp3Libav/<cbr|vbr>/<toc|default>: the
// same seek in libavformat, by the file's table of contents (usetoc=1: lands up to 1/256 of the
// file away) and by its default (reading every packet up to the target); each followed by the
// first 100 ms decoded.
//
// Counters of BM_Decode: "xRealTime" = seconds of audio decoded per second by the layer (the
// benchmark's time, which includes opening the file); "ffmpeg_xRealTime" the same for the ffmpeg
// command by its own -benchmark time; "vs_ffmpeg" = the layer's time / ffmpeg's time (target: at
// most 1.0), "vs_ffmpeg_cpu" the same in processor time (user and system), which a shared machine
// disturbs less: time spent waiting for the core does not count.
#include "BenchCore.h"

#include "platform/audio/AudioLibrary.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

struct TDecodeFormat {
  const char* Name;
  const char* Extension;
  const char* Encoder;
  int Rate;
};

const TDecodeFormat kDecodeFormats[] = {
    {"wav", "wav", "-c:a pcm_s16le", 44100},
    {"mp3_cbr", "mp3", "-c:a libmp3lame -b:a 192k", 44100},
    {"mp3_vbr", "mp3", "-c:a libmp3lame -q:a 2", 44100},
    {"flac", "flac", "-c:a flac", 44100},
    {"ogg", "ogg", "-c:a libvorbis -q:a 5", 44100},
    {"opus", "opus", "-c:a libopus -b:a 128k", 48000},
    {"m4a", "m4a", "-c:a aac -b:a 192k", 44100},
};

using TDecodeClock = std::chrono::steady_clock;

double DecodeSeconds() {
  const char* seconds = std::getenv("TREVALON_BENCH_SECONDS");
  return seconds ? std::atof(seconds) : 120.0;
}

std::string DecodeMaterial(const TDecodeFormat& iFormat) {
  const std::string folder = "/tmp/trevalon-bench-decode";
  const std::string seconds = std::to_string(static_cast<int>(DecodeSeconds()));
  const std::string path = folder + "/" + iFormat.Name + "-" + seconds + "." + iFormat.Extension;
  if (access(path.c_str(), R_OK) == 0) return path;
  const std::string command =
      "mkdir -p " + folder + " && ffmpeg -nostdin -loglevel error -y -f lavfi -i 'aevalsrc=0.4*sin(2*PI*(200+20*t)*t)+0.1*random(0)|0.4*sin(2*PI*(300+10*t)*t)+0.1*random(1):d=" +
      seconds + ":s=" + std::to_string(iFormat.Rate) + "' " + iFormat.Encoder + " " + path + ".part." + iFormat.Extension +
      " && mv " + path + ".part." + iFormat.Extension + " " + path;
  return std::system(command.c_str()) == 0 ? path : std::string();
}

double SecondsSince(TDecodeClock::time_point iStart) {
  return std::chrono::duration<double>(TDecodeClock::now() - iStart).count();
}

// The processor time of this process so far (user and system), in seconds.
double ProcessSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct TFFmpegTimes {
  double Real = -1;
  double Processor = -1;  // user and system
};

// ffmpeg's own times for decoding a file, as its -benchmark option reports them for its decoding
// loop, so that its start-up (loading every codec library) does not count.
TFFmpegTimes RunFFmpeg(const std::string& iPath) {
  const std::string command = "ffmpeg -nostdin -hide_banner -nostats -benchmark -threads 1 -i " + iPath + " -f null - 2>&1";
  FILE* output = popen(command.c_str(), "r");
  if (!output) return {};
  TFFmpegTimes times;
  char line[512];
  while (std::fgets(line, sizeof line, output)) {
    const char* utime = std::strstr(line, "utime=");
    const char* stime = std::strstr(line, "stime=");
    const char* rtime = std::strstr(line, "rtime=");
    if (utime && stime && rtime) {
      times.Real = std::atof(rtime + 6);
      times.Processor = std::atof(utime + 6) + std::atof(stime + 6);
    }
  }
  return pclose(output) == 0 ? times : TFFmpegTimes{};
}

// Decodes the whole file through the layer; the frames delivered.
std::int64_t DecodeThroughLayer(const std::string& iPath) {
  const TAudioHandle channel = AudioStreamCreateFile(QString::fromStdString(iPath), asfDecode | asfFloat);
  if (!channel) return -1;
  std::vector<float> block(4096 * 2);
  std::int64_t bytes = 0;
  for (int got; (got = AudioChannelGetData(channel, block.data(), static_cast<std::uint32_t>(block.size() * 4))) > 0;)
    bytes += got;
  AudioStreamFree(channel);
  return bytes / 8;
}

void BM_Decode(benchmark::State& ioState, const TDecodeFormat& iFormat) {
  const std::string path = DecodeMaterial(iFormat);
  if (path.empty()) {
    ioState.SkipWithError("ffmpeg could not make the material");
    return;
  }
  double layerTotal = 0, layerProcessorTotal = 0, ffmpegTotal = 0, ffmpegProcessorTotal = 0, audioTotal = 0;
  // Both sides start with the file in the page cache and the code paged in.
  DecodeThroughLayer(path);
  RunFFmpeg(path);
  for (auto _ : ioState) {
    const auto start = TDecodeClock::now();
    const double processorStart = ProcessSeconds();
    const std::int64_t frames = DecodeThroughLayer(path);
    const double layerProcessor = ProcessSeconds() - processorStart;
    const double layer = SecondsSince(start);
    ioState.SetIterationTime(layer);
    const TFFmpegTimes ffmpeg = RunFFmpeg(path);
    if (frames <= 0 || ffmpeg.Real <= 0) {
      ioState.SkipWithError("decoding failed");
      return;
    }
    layerTotal += layer;
    layerProcessorTotal += layerProcessor;
    ffmpegTotal += ffmpeg.Real;
    ffmpegProcessorTotal += ffmpeg.Processor;
    audioTotal += static_cast<double>(frames) / iFormat.Rate;
  }
  ioState.counters["xRealTime"] = audioTotal / layerTotal;
  ioState.counters["ffmpeg_xRealTime"] = audioTotal / ffmpegTotal;
  ioState.counters["vs_ffmpeg"] = layerTotal / ffmpegTotal;
  ioState.counters["vs_ffmpeg_cpu"] = layerProcessorTotal / ffmpegProcessorTotal;
}

void DropFromPageCache(const std::string& iPath) {
  const int file = open(iPath.c_str(), O_RDONLY);
  if (file < 0) return;
  fdatasync(file);
  posix_fadvise(file, 0, 0, POSIX_FADV_DONTNEED);
  close(file);
}

// Seconds to open a file and deliver its first 100 ms, as a start of playout does; -1 on failure.
double OpenFirst100ms(const std::string& iPath) {
  const auto start = TDecodeClock::now();
  const TAudioHandle channel = AudioStreamCreateFile(QString::fromStdString(iPath), asfDecode | asfFloat);
  TAudioChannelInfo info;
  if (!channel || !AudioChannelGetInfo(channel, info)) return -1;
  std::vector<float> block(static_cast<std::size_t>(info.Frequency / 10) * info.Channels);
  const auto want = static_cast<std::uint32_t>(block.size() * 4);
  std::uint32_t got = 0;
  while (got < want) {
    const int bytes = AudioChannelGetData(channel, block.data(), want - got);
    if (bytes <= 0) break;
    got += static_cast<std::uint32_t>(bytes);
  }
  const double seconds = SecondsSince(start);
  AudioStreamFree(channel);
  return got < want ? -1 : seconds;
}

// The first open of a fresh process: this program run as "--first-open <file>".
double OpenFirst100msInFreshProcess(const std::string& iPath) {
  const std::string command = "/proc/" + std::to_string(getpid()) + "/exe --first-open " + iPath;
  FILE* output = popen(command.c_str(), "r");
  if (!output) return -1;
  double seconds = -1;
  char line[128];
  if (std::fgets(line, sizeof line, output)) seconds = std::atof(line);
  return pclose(output) == 0 ? seconds : -1;
}

enum TOpenCase { ocCold, ocWarm, ocFreshProcess };

void BM_OpenFirst100ms(benchmark::State& ioState, const TDecodeFormat& iFormat, TOpenCase iCase) {
  const std::string path = DecodeMaterial(iFormat);
  if (path.empty()) {
    ioState.SkipWithError("ffmpeg could not make the material");
    return;
  }
  for (auto _ : ioState) {
    if (iCase != ocWarm) DropFromPageCache(path);
    const double seconds =
        iCase == ocFreshProcess ? OpenFirst100msInFreshProcess(path) : OpenFirst100ms(path);
    if (seconds < 0) {
      ioState.SkipWithError("could not deliver 100 ms");
      return;
    }
    ioState.SetIterationTime(seconds);
  }
}

const TDecodeFormat kSeekFormats[] = {
    {"cbr", "mp3", "-c:a libmp3lame -b:a 192k", 44100},
    {"vbr", "mp3", "-c:a libmp3lame -q:a 2", 44100},
};

constexpr double kSeekMaterialSeconds = 70 * 60;
constexpr double kSeekTarget = 60 * 60;

std::string SeekMaterial(const TDecodeFormat& iFormat) {
  const std::string path = "/tmp/trevalon-bench-decode/seek-" + std::string(iFormat.Name) + "-70min.mp3";
  if (access(path.c_str(), R_OK) == 0) return path;
  const std::string command =
      "mkdir -p /tmp/trevalon-bench-decode && ffmpeg -nostdin -loglevel error -y -f lavfi -i "
      "'aevalsrc=0.4*sin(2*PI*(200+20*mod(t\\,60))*t)+0.1*random(0)|0.4*sin(2*PI*(300+10*mod(t\\,60))*t)+0.1*random(1):d=" +
      std::to_string(static_cast<int>(kSeekMaterialSeconds)) + ":s=44100' " + iFormat.Encoder + " " + path +
      ".part.mp3 && mv " + path + ".part.mp3 " + path;
  return std::system(command.c_str()) == 0 ? path : std::string();
}

void BM_SeekMp3(benchmark::State& ioState, const TDecodeFormat& iFormat) {
  const std::string path = SeekMaterial(iFormat);
  std::vector<float> block(4410 * 2);
  for (auto _ : ioState) {
    const TAudioHandle channel = AudioStreamCreateFile(QString::fromStdString(path), asfDecode | asfFloat);
    if (!channel) {
      ioState.SkipWithError("could not open the material");
      return;
    }
    const auto start = TDecodeClock::now();
    const bool seeked = AudioChannelSetPosition(channel, static_cast<std::int64_t>(kSeekTarget * 44100) * 8, apmByte);
    const int got = AudioChannelGetData(channel, block.data(), static_cast<std::uint32_t>(block.size() * 4));
    ioState.SetIterationTime(SecondsSince(start));
    AudioStreamFree(channel);
    if (!seeked || got <= 0) {
      ioState.SkipWithError("the seek failed");
      return;
    }
  }
}

void BM_SeekMp3Libav(benchmark::State& ioState, const TDecodeFormat& iFormat, bool iUseToc) {
  const std::string path = SeekMaterial(iFormat);
  for (auto _ : ioState) {
    AVFormatContext* format = nullptr;
    AVDictionary* options = nullptr;
    if (iUseToc) av_dict_set(&options, "usetoc", "1", 0);
    const bool opened = avformat_open_input(&format, path.c_str(), nullptr, &options) >= 0 &&
                        avformat_find_stream_info(format, nullptr) >= 0;
    av_dict_free(&options);
    const AVCodec* codec = opened ? avcodec_find_decoder(format->streams[0]->codecpar->codec_id) : nullptr;
    AVCodecContext* decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!decoder || avcodec_parameters_to_context(decoder, format->streams[0]->codecpar) < 0 ||
        avcodec_open2(decoder, codec, nullptr) < 0) {
      avcodec_free_context(&decoder);
      avformat_close_input(&format);
      ioState.SkipWithError("libav could not open the material");
      return;
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const auto start = TDecodeClock::now();
    const AVStream* stream = format->streams[0];
    av_seek_frame(format, 0, av_rescale_q(static_cast<std::int64_t>(kSeekTarget * AV_TIME_BASE), AV_TIME_BASE_Q, stream->time_base),
                  AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(decoder);
    int decoded = 0;
    while (decoded < 4410 && av_read_frame(format, packet) >= 0) {
      avcodec_send_packet(decoder, packet);
      av_packet_unref(packet);
      while (avcodec_receive_frame(decoder, frame) == 0) decoded += frame->nb_samples;
    }
    ioState.SetIterationTime(SecondsSince(start));
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
  }
}

} // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--first-open") == 0) {
    std::printf("%.9f\n", OpenFirst100ms(argv[2]));
    return 0;
  }
  PinToOneCore();
  for (const TDecodeFormat& format : kDecodeFormats) {
    benchmark::RegisterBenchmark((std::string("BM_Decode/") + format.Name).c_str(), BM_Decode, format)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    for (const auto& [openCase, name] : {std::pair{ocCold, "/cold"}, std::pair{ocWarm, "/warm"},
                                         std::pair{ocFreshProcess, "/fresh-process"}}) {
      benchmark::internal::Benchmark* registered =
          benchmark::RegisterBenchmark((std::string("BM_OpenFirst100ms/") + format.Name + name).c_str(),
                                       BM_OpenFirst100ms, format, openCase);
      registered->UseManualTime()->Unit(benchmark::kMicrosecond);
      // A process start per iteration: a few are enough.
      if (openCase == ocFreshProcess) registered->Iterations(10);
    }
  }
  av_log_set_level(AV_LOG_ERROR);
  for (const TDecodeFormat& format : kSeekFormats) {
    benchmark::RegisterBenchmark((std::string("BM_SeekMp3/") + format.Name).c_str(), BM_SeekMp3, format)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
    for (const bool toc : {true, false})
      benchmark::RegisterBenchmark((std::string("BM_SeekMp3Libav/") + format.Name + (toc ? "/toc" : "/default")).c_str(),
                                   BM_SeekMp3Libav, format, toc)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(10);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
