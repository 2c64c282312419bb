// Decoding speed of the audio library layer per format, side by side with `ffmpeg -threads 1 -i X
// -f null -` on the same file in the same run, and the time to open a file and deliver its first
// 100 ms (cold: the file's pages dropped from the page cache first; warm: cached; fresh-process:
// cold, and the first open of a process that has opened nothing before, as at a program start: a
// child process of this program, "bench_decode --first-open <file>", measures it and reports it,
// and in each round a bare program on libav alone does the same in another child: see
// OpenFirst100msLibav).
//
// The whole program is pinned to the quietest core (ffmpeg inherits the pinning; BenchCore.h), so
// that both sides run alike on a shared machine. The material is two
// minutes (TREVALON_BENCH_SECONDS) of a stereo sweep with noise, encoded once per format into
// /tmp/trevalon-bench-decode.
//
// BM_SeekMp3/<cbr|vbr>: the first seek to 60 minutes of a channel just opened on a 70-minute MP3
// file without a prescan, a new version of the file each time (its modification time changed: no
// frame index of it is there yet, and its background indexing starts with the open), and
// BM_SeekMp3Indexed/<cbr|vbr>: the same once the background index of the file is there (target:
// at most 1 ms); BM_SeekMp3Libav/<cbr|vbr>/<toc|default>: the
// same seek in libavformat, by the file's table of contents (usetoc=1: lands up to 1/256 of the
// file away) and by its default (reading every packet up to the target); each followed by the
// first 100 ms decoded.
//
// BM_OpenCutMp3/<cbr|vbr>: opening the 70-minute MP3 cut in half (its header still counting 70
// minutes: the layer counts the frames still there, at a constant bit rate by computing, else by
// walking the frame headers) and delivering its first 100 ms, warm; BM_OpenCutMp3Libav/<cbr|vbr>:
// the same in libavformat and libavcodec (which keep the header's length).
//
// BM_SeekFlac/<middle|end>: a seek to 10 minutes, and to a quarter second before the end, of a
// channel just opened on a 20-minute FLAC file (written by FFmpeg, so without a seek table: the
// layer searches the bytes), and BM_SeekFlacLibav/<middle|end>: the same seek in libavformat (its
// search by timestamp); each followed by the first 100 ms decoded. "failed" counts seeks that
// failed (libavformat's search fails near the end, "read_timestamp() failed in the middle").
//
// Counters of BM_Decode: "xRealTime" = seconds of audio decoded per second by the layer (the
// benchmark's time, which includes opening the file); "ffmpeg_xRealTime" the same for the ffmpeg
// command by its own -benchmark time; "vs_ffmpeg" = the layer's time / ffmpeg's time (target: at
// most 1.0), "vs_ffmpeg_cpu" the same in processor time (user and system), which a shared machine
// disturbs less: time spent waiting for the core does not count; "vs_libav_cpu" the layer's
// processor time beside a bare program on libav decoding the same file in the same round (the
// codec's own sample format, not converted to interleaved float; target at most 1.0). Counter of BM_OpenFirst100ms:
// "cpu_ms" = the processor time of the open and its first 100 ms (the whole process, the decoder
// thread included; target at most 10 ms), beside the time itself, which includes waiting for a core
// and, cold, for the disk; in a fresh process "libav_cpu_ms" is the bare libav program's of the same
// rounds and "vs_libav_cpu" the ratio of the two.
#include "BenchCore.h"

#include "platform/audio/AudioLibrary.h"
#include "platform/audio/TMp3FrameIndexer.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

struct TDecodeFormat {
  const char* Name;
  const char* Extension;
  const char* Encoder;
  int Rate;
  const char* Demuxer;  // libavformat's name of the container
};

const TDecodeFormat kDecodeFormats[] = {
    {"wav", "wav", "-c:a pcm_s16le", 44100, "wav"},
    {"mp3_cbr", "mp3", "-c:a libmp3lame -b:a 192k", 44100, "mp3"},
    {"mp3_vbr", "mp3", "-c:a libmp3lame -q:a 2", 44100, "mp3"},
    {"flac", "flac", "-c:a flac", 44100, "flac"},
    {"ogg", "ogg", "-c:a libvorbis -q:a 5", 44100, "ogg"},
    {"opus", "opus", "-c:a libopus -b:a 128k", 48000, "ogg"},
    {"m4a", "m4a", "-c:a aac -b:a 192k", 44100, "mov"},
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

// A file opened in libavformat and libavcodec, as a program using them directly would.
struct TLibavDecoder {
  AVFormatContext* Format = nullptr;
  AVCodecContext* Decoder = nullptr;
  AVPacket* Packet = av_packet_alloc();
  AVFrame* Frame = av_frame_alloc();

  // iDemuxer names the container (nullptr: libavformat probes for it).
  bool Open(const std::string& iPath, bool iUseToc, const char* iDemuxer = nullptr) {
    AVDictionary* options = nullptr;
    if (iUseToc) av_dict_set(&options, "usetoc", "1", 0);
    const AVInputFormat* demuxer = iDemuxer ? av_find_input_format(iDemuxer) : nullptr;
    const bool opened = avformat_open_input(&Format, iPath.c_str(), demuxer, &options) >= 0 &&
                        avformat_find_stream_info(Format, nullptr) >= 0;
    av_dict_free(&options);
    const AVCodec* codec = opened ? avcodec_find_decoder(Format->streams[0]->codecpar->codec_id) : nullptr;
    Decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    return Decoder && avcodec_parameters_to_context(Decoder, Format->streams[0]->codecpar) >= 0 &&
           avcodec_open2(Decoder, codec, nullptr) >= 0;
  }
  // Decodes the first 100 ms; false when the file ends before.
  bool Decode100ms() {
    int decoded = 0;
    const int wanted = Decoder->sample_rate / 10;
    while (decoded < wanted && av_read_frame(Format, Packet) >= 0) {
      avcodec_send_packet(Decoder, Packet);
      av_packet_unref(Packet);
      while (avcodec_receive_frame(Decoder, Frame) == 0) decoded += Frame->nb_samples;
    }
    return decoded >= wanted;
  }
  // Decodes to the end, in the codec's own sample format; the frames decoded.
  std::int64_t DecodeAll() {
    std::int64_t decoded = 0;
    while (av_read_frame(Format, Packet) >= 0) {
      avcodec_send_packet(Decoder, Packet);
      av_packet_unref(Packet);
      while (avcodec_receive_frame(Decoder, Frame) == 0) decoded += Frame->nb_samples;
    }
    avcodec_send_packet(Decoder, nullptr);
    while (avcodec_receive_frame(Decoder, Frame) == 0) decoded += Frame->nb_samples;
    return decoded;
  }
  ~TLibavDecoder() {
    av_frame_free(&Frame);
    av_packet_free(&Packet);
    avcodec_free_context(&Decoder);
    avformat_close_input(&Format);
  }
};

// Decodes the whole file in a bare program on libav (the demuxer named, no conversion of the
// codec's samples); the frames decoded, -1 when it cannot open the file.
std::int64_t DecodeThroughLibav(const std::string& iPath, const char* iDemuxer) {
  TLibavDecoder libav;
  return libav.Open(iPath, false, iDemuxer) ? libav.DecodeAll() : -1;
}

void BM_Decode(benchmark::State& ioState, const TDecodeFormat& iFormat) {
  const std::string path = DecodeMaterial(iFormat);
  if (path.empty()) {
    ioState.SkipWithError("ffmpeg could not make the material");
    return;
  }
  double layerTotal = 0, layerProcessorTotal = 0, ffmpegTotal = 0, ffmpegProcessorTotal = 0, audioTotal = 0;
  double libavProcessorTotal = 0;
  // Every side starts with the file in the page cache and the code paged in.
  DecodeThroughLayer(path);
  RunFFmpeg(path);
  DecodeThroughLibav(path, iFormat.Demuxer);
  for (auto _ : ioState) {
    const auto start = TDecodeClock::now();
    const double processorStart = ProcessCPUSeconds();
    const std::int64_t frames = DecodeThroughLayer(path);
    const double layerProcessor = ProcessCPUSeconds() - processorStart;
    const double layer = SecondsSince(start);
    ioState.SetIterationTime(layer);
    const TFFmpegTimes ffmpeg = RunFFmpeg(path);
    const double libavStart = ProcessCPUSeconds();
    const bool libavDecoded = DecodeThroughLibav(path, iFormat.Demuxer) > 0;
    libavProcessorTotal += ProcessCPUSeconds() - libavStart;
    if (frames <= 0 || ffmpeg.Real <= 0 || !libavDecoded) {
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
  ioState.counters["vs_libav_cpu"] = layerProcessorTotal / libavProcessorTotal;
}

void DropFromPageCache(const std::string& iPath) {
  const int file = open(iPath.c_str(), O_RDONLY);
  if (file < 0) return;
  fdatasync(file);
  posix_fadvise(file, 0, 0, POSIX_FADV_DONTNEED);
  close(file);
}

struct TOpenTimes {
  double Real = -1;       // seconds; -1 on failure
  double Processor = -1;  // seconds of the whole process (user and system), its decoder thread included
};

// The time to open a file and deliver its first 100 ms, as a start of playout does.
TOpenTimes OpenFirst100ms(const std::string& iPath) {
  const auto start = TDecodeClock::now();
  const double processorStart = ProcessCPUSeconds();
  const TAudioHandle channel = AudioStreamCreateFile(QString::fromStdString(iPath), asfDecode | asfFloat);
  TAudioChannelInfo info;
  if (!channel || !AudioChannelGetInfo(channel, info)) return {};
  std::vector<float> block(static_cast<std::size_t>(info.Frequency / 10) * info.Channels);
  const auto want = static_cast<std::uint32_t>(block.size() * 4);
  std::uint32_t got = 0;
  while (got < want) {
    const int bytes = AudioChannelGetData(channel, block.data(), want - got);
    if (bytes <= 0) break;
    got += static_cast<std::uint32_t>(bytes);
  }
  const TOpenTimes times{SecondsSince(start), ProcessCPUSeconds() - processorStart};
  AudioStreamFree(channel);
  return got < want ? TOpenTimes{} : times;
}

// The same in a bare program on libav alone, as a program using it directly would: the demuxer
// named, the stream probed, the decoder opened and 100 ms decoded in the codec's own sample format.
TOpenTimes OpenFirst100msLibav(const std::string& iPath, const char* iDemuxer) {
  const auto start = TDecodeClock::now();
  const double processorStart = ProcessCPUSeconds();
  TLibavDecoder libav;
  if (!libav.Open(iPath, false, iDemuxer) || !libav.Decode100ms()) return {};
  return {SecondsSince(start), ProcessCPUSeconds() - processorStart};
}

// The first open of a fresh process: this program run as "--first-open <file>" (through the layer)
// or as "--first-open-libav <demuxer> <file>".
TOpenTimes OpenFirst100msInFreshProcess(const std::string& iPath, const char* iLibavDemuxer = nullptr) {
  const std::string command = "/proc/" + std::to_string(getpid()) + "/exe " +
                              (iLibavDemuxer ? std::string("--first-open-libav ") + iLibavDemuxer : "--first-open") +
                              " " + iPath;
  FILE* output = popen(command.c_str(), "r");
  if (!output) return {};
  TOpenTimes times;
  char line[128];
  if (std::fgets(line, sizeof line, output) && std::sscanf(line, "%lf %lf", &times.Real, &times.Processor) != 2)
    times = {};
  return pclose(output) == 0 ? times : TOpenTimes{};
}

enum TOpenCase { ocCold, ocWarm, ocFreshProcess };

void BM_OpenFirst100ms(benchmark::State& ioState, const TDecodeFormat& iFormat, TOpenCase iCase) {
  const std::string path = DecodeMaterial(iFormat);
  if (path.empty()) {
    ioState.SkipWithError("ffmpeg could not make the material");
    return;
  }
  double processorTotal = 0, libavProcessorTotal = 0;
  for (auto _ : ioState) {
    if (iCase != ocWarm) DropFromPageCache(path);
    const TOpenTimes times = iCase == ocFreshProcess ? OpenFirst100msInFreshProcess(path) : OpenFirst100ms(path);
    if (times.Real < 0) {
      ioState.SkipWithError("could not deliver 100 ms");
      return;
    }
    ioState.SetIterationTime(times.Real);
    processorTotal += times.Processor;
    if (iCase != ocFreshProcess) continue;
    // The reference in the same round, so that both meet the same load.
    DropFromPageCache(path);
    const TOpenTimes libav = OpenFirst100msInFreshProcess(path, iFormat.Demuxer);
    if (libav.Real < 0) {
      ioState.SkipWithError("libav could not deliver 100 ms");
      return;
    }
    libavProcessorTotal += libav.Processor;
  }
  // The cost, which waiting for a core or the disk does not change.
  ioState.counters["cpu_ms"] = processorTotal * 1000 / static_cast<double>(ioState.iterations());
  if (iCase == ocFreshProcess) {
    ioState.counters["libav_cpu_ms"] = libavProcessorTotal * 1000 / static_cast<double>(ioState.iterations());
    ioState.counters["vs_libav_cpu"] = processorTotal / libavProcessorTotal;
  }
}

const TDecodeFormat kSeekFormats[] = {
    {"cbr", "mp3", "-c:a libmp3lame -b:a 192k", 44100, "mp3"},
    {"vbr", "mp3", "-c:a libmp3lame -q:a 2", 44100, "mp3"},
};

constexpr double kSeekMaterialSeconds = 70 * 60;
constexpr double kSeekTarget = 60 * 60;

const TDecodeFormat kFlacSeekFormat = {"flac", "flac", "-c:a flac", 44100, "flac"};
constexpr double kFlacSeekMaterialSeconds = 20 * 60;
const std::pair<const char*, double> kFlacSeekTargets[] = {{"middle", 10 * 60},
                                                           {"end", kFlacSeekMaterialSeconds - 0.25}};

std::string SeekMaterial(const TDecodeFormat& iFormat, double iSeconds) {
  const std::string minutes = std::to_string(static_cast<int>(iSeconds / 60));
  const std::string path = "/tmp/trevalon-bench-decode/seek-" + std::string(iFormat.Name) + "-" + minutes +
                           "min." + iFormat.Extension;
  if (access(path.c_str(), R_OK) == 0) return path;
  const std::string command =
      "mkdir -p /tmp/trevalon-bench-decode && ffmpeg -nostdin -loglevel error -y -f lavfi -i "
      "'aevalsrc=0.4*sin(2*PI*(200+20*mod(t\\,60))*t)+0.1*random(0)|0.4*sin(2*PI*(300+10*mod(t\\,60))*t)+0.1*"
      "random(1):d=" +
      std::to_string(static_cast<int>(iSeconds)) + ":s=44100' " + iFormat.Encoder + " " + path + ".part." +
      iFormat.Extension + " && mv " + path + ".part." + iFormat.Extension + " " + path;
  return std::system(command.c_str()) == 0 ? path : std::string();
}

void BM_Seek(benchmark::State& ioState, const TDecodeFormat& iFormat, double iSeconds, double iTarget,
             bool iIndexed) {
  const std::string path = SeekMaterial(iFormat, iSeconds);
  std::vector<float> block(4410 * 2);
  if (iIndexed) {
    // The first open asks for the index; the seeks below come once it is made.
    AudioStreamFree(AudioStreamCreateFile(QString::fromStdString(path), asfDecode | asfFloat));
    TMp3FrameIndexer::WaitIdle();
  }
  for (auto _ : ioState) {
    if (!iIndexed) utimensat(AT_FDCWD, path.c_str(), nullptr, 0);
    const TAudioHandle channel = AudioStreamCreateFile(QString::fromStdString(path), asfDecode | asfFloat);
    if (!channel) {
      ioState.SkipWithError("could not open the material");
      return;
    }
    const auto start = TDecodeClock::now();
    const bool seeked =
        AudioChannelSetPosition(channel, static_cast<std::int64_t>(iTarget * 44100) * 8, apmByte);
    const int got = AudioChannelGetData(channel, block.data(), static_cast<std::uint32_t>(block.size() * 4));
    ioState.SetIterationTime(SecondsSince(start));
    AudioStreamFree(channel);
    if (!seeked || got <= 0) {
      ioState.SkipWithError("the seek failed");
      return;
    }
  }
  // The indexing of the new versions would otherwise run beside the next benchmark.
  TMp3FrameIndexer::WaitIdle();
}

void BM_SeekLibav(benchmark::State& ioState, const TDecodeFormat& iFormat, double iSeconds, double iTarget,
                  bool iUseToc) {
  const std::string path = SeekMaterial(iFormat, iSeconds);
  int failed = 0;
  for (auto _ : ioState) {
    TLibavDecoder libav;
    if (!libav.Open(path, iUseToc)) {
      ioState.SkipWithError("libav could not open the material");
      return;
    }
    const auto start = TDecodeClock::now();
    const AVStream* stream = libav.Format->streams[0];
    if (av_seek_frame(libav.Format, 0,
                      av_rescale_q(static_cast<std::int64_t>(iTarget * AV_TIME_BASE), AV_TIME_BASE_Q,
                                   stream->time_base),
                      AVSEEK_FLAG_BACKWARD) < 0)
      ++failed;
    avcodec_flush_buffers(libav.Decoder);
    libav.Decode100ms();
    ioState.SetIterationTime(SecondsSince(start));
  }
  ioState.counters["failed"] = failed;
}

// The 70-minute material cut in half, as a copy cut short: its header still counts 70 minutes.
std::string CutSeekMaterial(const TDecodeFormat& iFormat) {
  const std::string whole = SeekMaterial(iFormat, kSeekMaterialSeconds);
  if (whole.empty()) return {};
  const std::string path = whole.substr(0, whole.size() - 4) + "-cut.mp3";
  if (access(path.c_str(), R_OK) == 0) return path;
  std::error_code error;
  std::filesystem::copy_file(whole, path + ".part", std::filesystem::copy_options::overwrite_existing, error);
  if (!error) std::filesystem::resize_file(path + ".part", std::filesystem::file_size(whole) / 2, error);
  if (!error) std::filesystem::rename(path + ".part", path, error);
  return error ? std::string() : path;
}

void BM_OpenCutMp3(benchmark::State& ioState, const TDecodeFormat& iFormat) {
  const std::string path = CutSeekMaterial(iFormat);
  for (auto _ : ioState) {
    const double seconds = path.empty() ? -1 : OpenFirst100ms(path).Real;
    if (seconds < 0) {
      ioState.SkipWithError("could not deliver 100 ms");
      return;
    }
    ioState.SetIterationTime(seconds);
  }
}

void BM_OpenCutMp3Libav(benchmark::State& ioState, const TDecodeFormat& iFormat) {
  const std::string path = CutSeekMaterial(iFormat);
  for (auto _ : ioState) {
    const auto start = TDecodeClock::now();
    TLibavDecoder libav;
    if (path.empty() || !libav.Open(path, false)) {
      ioState.SkipWithError("libav could not open the material");
      return;
    }
    libav.Decode100ms();
    ioState.SetIterationTime(SecondsSince(start));
  }
}

} // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--first-open") == 0) {
    const TOpenTimes times = OpenFirst100ms(argv[2]);
    std::printf("%.9f %.9f\n", times.Real, times.Processor);
    return 0;
  }
  if (argc == 4 && std::strcmp(argv[1], "--first-open-libav") == 0) {
    av_log_set_level(AV_LOG_ERROR);
    const TOpenTimes times = OpenFirst100msLibav(argv[3], argv[2]);
    std::printf("%.9f %.9f\n", times.Real, times.Processor);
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
    for (const bool indexed : {false, true})
      benchmark::RegisterBenchmark((std::string(indexed ? "BM_SeekMp3Indexed/" : "BM_SeekMp3/") + format.Name).c_str(),
                                   BM_Seek, format, kSeekMaterialSeconds, kSeekTarget, indexed)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(10);
    for (const bool toc : {true, false})
      benchmark::RegisterBenchmark(
          (std::string("BM_SeekMp3Libav/") + format.Name + (toc ? "/toc" : "/default")).c_str(), BM_SeekLibav,
          format, kSeekMaterialSeconds, kSeekTarget, toc)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(10);
    benchmark::RegisterBenchmark((std::string("BM_OpenCutMp3/") + format.Name).c_str(), BM_OpenCutMp3, format)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
    benchmark::RegisterBenchmark((std::string("BM_OpenCutMp3Libav/") + format.Name).c_str(),
                                 BM_OpenCutMp3Libav, format)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
  }
  for (const auto& [name, target] : kFlacSeekTargets) {
    benchmark::RegisterBenchmark((std::string("BM_SeekFlac/") + name).c_str(), BM_Seek, kFlacSeekFormat,
                                 kFlacSeekMaterialSeconds, target, false)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
    benchmark::RegisterBenchmark((std::string("BM_SeekFlacLibav/") + name).c_str(), BM_SeekLibav,
                                 kFlacSeekFormat, kFlacSeekMaterialSeconds, target, false)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
