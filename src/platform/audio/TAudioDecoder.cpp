#include "platform/audio/TAudioDecoder.h"

#include "platform/audio/ScaledSamples.h"
#include "platform/audio/TAudioByteSource.h"
#include "platform/audio/TAudioLog.h"
#include "platform/audio/TAudioTagReader.h"
#include "platform/audio/TMp3FrameHeader.h"
#include "platform/audio/TMp3InfoTag.h"
#include "platform/audio/TMp3SeekMap.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/intreadwrite.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
}

#include <QtEndian>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string_view>

namespace {

constexpr int kDecoderIOBufferSize = 64 * 1024;
constexpr const char* kDecoderWavPacketSize = "65536";
// Where a probe looks for a WAV file's format and data chunks.
constexpr int kDecoderPlainWavHeadBytes = 16 * 1024;
// A plain PCM file is read in blocks of at most this many bytes.
constexpr std::int64_t kPlainPcmBlockBytes = 256 * 1024;

// FFmpeg sizes some allocations by lengths read from the file (RIFF INFO chunks, tags), so a file
// of 200 bytes can ask for gigabytes before anything is decoded. No audio file needs one block
// near this size; beyond it FFmpeg's allocation fails and the file does not open.
constexpr std::size_t kMaxFFmpegAllocation = 128 * 1024 * 1024;

// A search of bytes probes at most this often, and stops once its range is this small.
constexpr int kDecoderMaxProbes = 40;
constexpr std::int64_t kDecoderProbeBytes = 4096;

// Frames decoded ahead of a seek target and thrown away: enough for the MP3 bit reservoir, the AAC
// and Vorbis overlap and the 80 ms that Opus asks for.
int DecoderPrerollFrames(int iRate) { return std::max(iRate / 10, 4096); }

TAudioCodecType DecoderCodecType(const AVCodecParameters* iParameters, std::string_view iFormat) {
  switch (iParameters->codec_id) {
  case AV_CODEC_ID_MP1: return actMP1;
  case AV_CODEC_ID_MP2: return actMP2;
  case AV_CODEC_ID_MP3: return actMP3;
  case AV_CODEC_ID_VORBIS: return actOgg;
  case AV_CODEC_ID_OPUS: return actOpus;
  case AV_CODEC_ID_FLAC: return iFormat == "ogg" ? actOggFlac : actFlac;
  case AV_CODEC_ID_AAC: return iFormat == "aac" ? actAAC : actMP4;
  case AV_CODEC_ID_ALAC: return actALAC;
  case AV_CODEC_ID_WMAV1:
  case AV_CODEC_ID_WMAV2:
  case AV_CODEC_ID_WMAPRO:
  case AV_CODEC_ID_WMALOSSLESS: return actWMA;
  default: break;
  }
  if (iFormat == "wav" || iFormat == "w64")
    return static_cast<TAudioCodecType>(actWave | (iParameters->codec_tag & 0xFFFFu));
  return actOther;
}

bool DecoderIsPcm(const AVCodecParameters* iParameters) {
  const AVCodecDescriptor* descriptor = avcodec_descriptor_get(iParameters->codec_id);
  return descriptor && descriptor->name && std::string_view(descriptor->name).starts_with("pcm_");
}

// A file whose first stream is its audio and whose others, if any, are pictures of its tags (an
// MP3 file's ID3v2 covers, a FLAC file's picture blocks), which nothing decodes.
bool DecoderAudioWithPicturesOnly(const AVFormatContext* iFormat) {
  if (iFormat->nb_streams < 1 || iFormat->streams[0]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) return false;
  for (unsigned i = 1; i < iFormat->nb_streams; ++i)
    if (!(iFormat->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC)) return false;
  return true;
}

// The name FFmpeg gives its demuxer of QuickTime and MP4 files (M4A among them).
constexpr std::string_view kMovDemuxerName = "mov,mp4,m4a,3gp,3g2,mj2";

// A WAV (or RF64) file of PCM, a FLAC file, an Ogg stream of Vorbis, Opus or FLAC, an MP3 file
// whose headers declare rate, channels and length and an MP4 file of AAC or ALAC with its decoder
// configuration tell all the decoder needs: the stream probe, most of a WAV open, 40 % of a FLAC
// open, a third of an Ogg open (it sets up a second Vorbis decoder, codebooks and all, and decodes
// with it), most of an MP3 open (it decodes frames for the rate and channels that the first frame's
// header tells) and half of an M4A open (a second AAC decoder, whose context alone is a large block
// zeroed), is left out. Others are probed. Where the decoder's output differs from the header (AAC
// with SBR or parametric stereo not declared in its configuration), the first decoded frame tells.
bool DecoderHeaderSuffices(const AVFormatContext* iFormat) {
  if (!DecoderAudioWithPicturesOnly(iFormat)) return false;
  const AVStream* stream = iFormat->streams[0];
  const AVCodecParameters* parameters = stream->codecpar;
  if (parameters->sample_rate <= 0 || parameters->ch_layout.nb_channels <= 0 ||
      stream->duration == AV_NOPTS_VALUE || stream->duration <= 0)
    return false;
  const std::string_view format = iFormat->iformat->name;
  if (format == "wav") return DecoderIsPcm(parameters) && parameters->block_align > 0;
  if (format == "flac") return parameters->codec_id == AV_CODEC_ID_FLAC;
  // The MP3 demuxer's duration comes from the first frame's Xing, Info or VBRI header.
  if (format == "mp3") return parameters->codec_id == AV_CODEC_ID_MP3;
  if (format == kMovDemuxerName)
    return (parameters->codec_id == AV_CODEC_ID_AAC || parameters->codec_id == AV_CODEC_ID_ALAC) &&
           parameters->extradata_size > 0;
  return format == "ogg" && (parameters->codec_id == AV_CODEC_ID_VORBIS || parameters->codec_id == AV_CODEC_ID_OPUS ||
                             parameters->codec_id == AV_CODEC_ID_FLAC);
}

// The demuxers a file's first bytes can name.
enum TKnownDemuxer : std::size_t { kdWav, kdFlac, kdOgg, kdMov, kdMp3, kdCount };

// FFmpeg finds a demuxer by name by comparing the name with every demuxer's names, which in a fresh
// process first pages the list in: each is looked up once, when a file first needs it, not all of
// them with the first file. Threads that meet here find the same one.
const AVInputFormat* KnownDemuxer(TKnownDemuxer iDemuxer) {
  static constexpr std::array<const char*, kdCount> kNames{"wav", "flac", "ogg", "mov", "mp3"};
  static std::array<std::atomic<const AVInputFormat*>, kdCount> found{};
  const AVInputFormat* demuxer = found[iDemuxer].load(std::memory_order_acquire);
  if (!demuxer) {
    demuxer = av_find_input_format(kNames[iDemuxer]);
    found[iDemuxer].store(demuxer, std::memory_order_release);
  }
  return demuxer;
}

// An MP3 file: after its ID3v2 tag, if it has one, two layer III frames of one stream that follow
// one another (what FFmpeg's probe would find; other contents of an ID3-tagged file are probed).
bool StartsLikeMp3(TAudioByteSource& iSource, const QByteArray& iHead) {
  // A tag whose size is not of 7-bit bytes is no tag to FFmpeg's probe either.
  if (iHead.startsWith("ID3") && ((iHead[6] | iHead[7] | iHead[8] | iHead[9]) & 0x80)) return false;
  const std::int64_t at = TAudioTagReader::ID3v2Size(iHead);
  std::uint8_t bytes[4];
  if (iSource.ReadFully(at, bytes, 4) != 4) return false;
  const std::optional<TMp3FrameHeader> first = TMp3FrameHeader::Parse(bytes);
  if (!first || iSource.ReadFully(at + first->Size, bytes, 4) != 4) return false;
  const std::optional<TMp3FrameHeader> second = TMp3FrameHeader::Parse(bytes);
  return second && second->SameStream(*first);
}

// The demuxer of a file whose first bytes name its container beyond doubt. FFmpeg's probe asks
// every demuxer it has to look at the file's first kilobytes (a few ms of a WAV file's open); the
// others are probed.
const AVInputFormat* DecoderKnownFormat(TAudioByteSource& iSource) {
  const QByteArray head = iSource.ReadBytes(0, 12);
  if (head.size() < 12) return nullptr;
  if ((head.startsWith("RIFF") || head.startsWith("RF64")) && head.mid(8, 4) == "WAVE") return KnownDemuxer(kdWav);
  if (head.startsWith("fLaC")) return KnownDemuxer(kdFlac);
  if (head.startsWith("OggS")) return KnownDemuxer(kdOgg);
  if (head.mid(4, 4) == "ftyp") return KnownDemuxer(kdMov);
  if (StartsLikeMp3(iSource, head)) return KnownDemuxer(kdMp3);
  return nullptr;
}

// FFmpeg's FLAC demuxer keeps the STREAMINFO block as the stream's extradata but leaves its rate,
// channels and bits to the stream probe, which decodes frames for them (most of a FLAC open): they
// are taken from the block itself (20 bits rate, 3 bits channels - 1, 5 bits bits - 1, after the
// block and frame sizes).
void TakeFlacStreamInfo(AVCodecParameters* ioParameters) {
  constexpr int kStreamInfoSize = 34;
  if (ioParameters->codec_id != AV_CODEC_ID_FLAC || ioParameters->extradata_size < kStreamInfoSize) return;
  const std::uint8_t* info = ioParameters->extradata;
  const int rate = (info[10] << 12) | (info[11] << 4) | (info[12] >> 4);
  const int channels = ((info[12] >> 1) & 7) + 1;
  const int bits = (((info[12] & 1) << 4) | (info[13] >> 4)) + 1;
  if (rate <= 0) return;
  ioParameters->sample_rate = rate;
  av_channel_layout_uninit(&ioParameters->ch_layout);
  av_channel_layout_default(&ioParameters->ch_layout, channels);
  ioParameters->bits_per_raw_sample = bits;
}

// An MP3 file whose demuxer was named by its first frames (StartsLikeMp3): FFmpeg's MP3 demuxer
// leaves the rate and channels to the stream probe, which decodes frames for them; the first
// frame's header tells them.
void TakeMp3FrameHeader(TAudioByteSource& iSource, AVCodecParameters* ioParameters) {
  std::uint8_t bytes[4];
  const std::int64_t at = TAudioTagReader::ID3v2Size(iSource.ReadBytes(0, 10));
  if (ioParameters->codec_id != AV_CODEC_ID_MP3 || iSource.ReadFully(at, bytes, 4) != 4) return;
  const std::optional<TMp3FrameHeader> header = TMp3FrameHeader::Parse(bytes);
  if (!header) return;
  ioParameters->sample_rate = header->SampleRate;
  ioParameters->frame_size = header->SamplesPerFrame;
  av_channel_layout_uninit(&ioParameters->ch_layout);
  av_channel_layout_default(&ioParameters->ch_layout, header->Mono ? 1 : 2);
}

}  // namespace

// What a plain WAV file's header tells (see TAudioDecoder::ProbePlainWav).
struct TPlainWavHeader {
  int Format = 0;
  int Channels = 0;
  int Rate = 0;
  int BlockAlign = 0;
  int Bits = 0;
  std::int64_t DataStart = 0;
  std::int64_t DataBytes = 0;
  std::int64_t FileSize = 0;
};

namespace {

std::optional<TPlainWavHeader> ReadPlainWavHeader(TAudioByteSource& iSource) {
  std::array<char, kDecoderPlainWavHeadBytes> head;
  const int got = iSource.ReadFully(0, head.data(), kDecoderPlainWavHeadBytes);
  const char* bytes = head.data();
  if (got < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) return std::nullopt;
  const std::int64_t size = iSource.Size();
  if (size < 0) return std::nullopt;
  TPlainWavHeader header;
  header.FileSize = size;
  for (int at = 12; at + 8 <= got;) {
    const char* id = bytes + at;
    const std::int64_t chunkSize = qFromLittleEndian<quint32>(bytes + at + 4);
    if (std::memcmp(id, "fmt ", 4) == 0) {
      if ((chunkSize != 16 && chunkSize != 18) || at + 8 + 16 > got) return std::nullopt;
      const char* fmt = bytes + at + 8;
      header.Format = qFromLittleEndian<quint16>(fmt);
      header.Channels = qFromLittleEndian<quint16>(fmt + 2);
      header.Rate = static_cast<int>(qFromLittleEndian<quint32>(fmt + 4));
      header.BlockAlign = qFromLittleEndian<quint16>(fmt + 12);
      header.Bits = qFromLittleEndian<quint16>(fmt + 14);
    } else if (std::memcmp(id, "data", 4) == 0) {
      const int bits = header.Bits;
      const bool integer = header.Format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
      const bool floating = header.Format == 3 && (bits == 32 || bits == 64);
      header.DataStart = at + 8;
      header.DataBytes = chunkSize;
      if ((!integer && !floating) || header.Channels <= 0 || header.Rate <= 0 ||
          header.BlockAlign != header.Channels * bits / 8 || chunkSize <= 0 || header.DataStart + chunkSize > size)
        return std::nullopt;
      return header;
    }
    if (chunkSize > got) return std::nullopt;  // the data chunk lies beyond what was read
    at += static_cast<int>(8 + chunkSize + (chunkSize & 1));
  }
  return std::nullopt;
}

// Whether the start of a 16-bit WAV file's data holds the sync words of compressed audio carried
// as PCM: an IEC 61937 burst (AC-3, DTS ... for S/PDIF) or a DTS stream as on DTS audio CDs, in
// the 64 KiB that FFmpeg's WAV demuxer looks at.
bool MayCarryCompressedAudio(TAudioByteSource& iSource, const TPlainWavHeader& iHeader) {
  constexpr int kLookedAt = 64 * 1024;
  // Little-endian 16-bit words: the burst preamble Pa Pb, DTS's 16-bit and 14-bit sync words.
  static constexpr std::array<std::array<unsigned char, 4>, 3> kSyncWords = {
      {{0x72, 0xF8, 0x1F, 0x4E}, {0xFE, 0x7F, 0x01, 0x80}, {0xFF, 0x1F, 0x00, 0xE8}}};
  const QByteArray data =
      iSource.ReadBytes(iHeader.DataStart, static_cast<int>(std::min<std::int64_t>(kLookedAt, iHeader.DataBytes)));
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
  for (qsizetype i = 0; i + 4 <= data.size(); i += 2)
    for (const std::array<unsigned char, 4>& sync : kSyncWords)
      if (std::memcmp(bytes + i, sync.data(), 4) == 0) return true;
  return false;
}

// The last packet of an MP3 file cut short within a frame: FFmpeg decodes the bytes there as
// a frame, the missing ones as noise. The length ends before it, with or without a prescan.
bool IsMp3FrameCutShort(const AVPacket* iPacket) {
  if (iPacket->size < 4) return false;
  const std::optional<TMp3FrameHeader> header = TMp3FrameHeader::Parse(iPacket->data);
  return header && header->Size > iPacket->size;
}

// Integer samples to float with libswresample's factors (powers of two: the products are exact, so
// the result is the same as its conversion).
constexpr float kS16Scale = 1.0f / 32768.0f;
constexpr float kS32Scale = 1.0f / 2147483648.0f;

// Frames iFirst .. iFirst + iFrames - 1 of a planar frame of one or two channels as interleaved
// float, each sample converted by iConvert (blocks of four frames, a form the compiler turns into
// vector shuffles). Mono and stereo need no converter of libswresample, whose set-up (a context of
// about 100 KB, zeroed) cost more than a first open's whole decoding of 100 ms in a fresh process.
template <class TSample, class TConvert>
void InterleavePlanes(const AVFrame& iFrame, int iChannels, int iFirst, std::size_t iFrames, float* oTarget,
                      TConvert iConvert) {
  const TSample* left = reinterpret_cast<const TSample*>(iFrame.extended_data[0]) + iFirst;
  if (iChannels == 1) {
    for (std::size_t i = 0; i < iFrames; ++i) oTarget[i] = iConvert(left[i]);
    return;
  }
  const TSample* right = reinterpret_cast<const TSample*>(iFrame.extended_data[1]) + iFirst;
  std::size_t i = 0;
  for (; i + 4 <= iFrames; i += 4) {
    // Read before written: the compiler need not fear that the target overlaps the planes.
    float block[2][4];
    for (std::size_t k = 0; k < 4; ++k) {
      block[0][k] = iConvert(left[i + k]);
      block[1][k] = iConvert(right[i + k]);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      oTarget[2 * (i + k)] = block[0][k];
      oTarget[2 * (i + k) + 1] = block[1][k];
    }
  }
  for (; i < iFrames; ++i) {
    oTarget[2 * i] = iConvert(left[i]);
    oTarget[2 * i + 1] = iConvert(right[i]);
  }
}

// The byte-position order of the packet index, for lookups after a byte seek.
struct TDecoderIndexByPos {
  template <class TEntry>
  bool operator()(const TEntry& iEntry, std::int64_t iPos) const { return iEntry.BytePos < iPos; }
};

} // namespace

TAudioDecoder::TAudioDecoder() {
  TAudioLog::RouteFFmpeg();
}

TAudioDecoder::~TAudioDecoder() {
  TAudioLog::TSubjectScope scope(fLogSubject);
  Close();
}

void TAudioDecoder::Close() {
  av_frame_free(&fFrame);
  av_packet_free(&fPacket);
  swr_free(&fResampler);
  avcodec_free_context(&fCodec);
  avformat_close_input(&fFormat);
  if (fIO) {
    av_freep(&fIO->buffer);
    avio_context_free(&fIO);
  }
}

int TAudioDecoder::IORead(void* iOpaque, std::uint8_t* oBuffer, int iSize) {
  auto* self = static_cast<TAudioDecoder*>(iOpaque);
  const int read = self->fSource->ReadAt(self->fIOPosition, oBuffer, iSize);
  if (read < 0) return AVERROR(EIO);
  if (read == 0) return AVERROR_EOF;
  self->fIOPosition += read;
  return read;
}

std::int64_t TAudioDecoder::IOSeek(void* iOpaque, std::int64_t iOffset, int iWhence) {
  auto* self = static_cast<TAudioDecoder*>(iOpaque);
  const std::int64_t size = self->fSource->Size();
  switch (iWhence & ~AVSEEK_FORCE) {
  case AVSEEK_SIZE: return size >= 0 ? size : AVERROR(ENOSYS);
  case SEEK_SET: self->fIOPosition = iOffset; break;
  case SEEK_CUR: self->fIOPosition += iOffset; break;
  case SEEK_END:
    if (size < 0) return AVERROR(ENOSYS);
    self->fIOPosition = size + iOffset;
    break;
  default: return AVERROR(EINVAL);
  }
  return self->fIOPosition;
}

TAudioError TAudioDecoder::Open(TAudioByteSource& iSource) {
  fSource = &iSource;
  if (OpenPlainPcm()) return aeOK;
  const AVCodec* codec = nullptr;
  if (const TAudioError error = OpenContainer(iSource, codec); error != aeOK) return error;
  return OpenCodec(codec);
}

TAudioError TAudioDecoder::Probe(TAudioByteSource& iSource) {
  fSource = &iSource;
  if (ProbePlainWav()) return aeOK;
  const AVCodec* codec = nullptr;
  if (const TAudioError error = OpenContainer(iSource, codec); error != aeOK) return error;
  if (LengthFromHeader()) return aeOK;
  return OpenCodec(codec);
}

TAudioError TAudioDecoder::OpenContainer(TAudioByteSource& iSource, const AVCodec*& oCodec) {
  static std::once_flag allocationBounded;
  std::call_once(allocationBounded, [] { av_max_alloc(kMaxFFmpegAllocation); });
  fSource = &iSource;
  fLogSubject.Name = iSource.Name().toUtf8();
  TAudioLog::TSubjectScope scope(fLogSubject);
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(kDecoderIOBufferSize));
  fIOPosition = 0;
  fIO = buffer ? avio_alloc_context(buffer, kDecoderIOBufferSize, 0, this, &TAudioDecoder::IORead, nullptr,
                                    &TAudioDecoder::IOSeek)
               : nullptr;
  fFormat = avformat_alloc_context();
  fPacket = av_packet_alloc();
  fFrame = av_frame_alloc();
  if (!fIO || !fFormat || !fPacket || !fFrame) {
    if (!fIO) av_free(buffer);
    return aeMem;
  }
  fFormat->pb = fIO;
  fFormat->flags |= AVFMT_FLAG_CUSTOM_IO;
  const AVInputFormat* knownFormat = DecoderKnownFormat(iSource);
  // FFmpeg looks for compressed audio inside a WAV file's PCM (S/PDIF bursts) packet by packet,
  // probing a growing buffer with every demuxer it has, until it holds 5 MB or 2500 packets (most of
  // a WAV open): such bursts start with the data, so the first packet tells.
  if (knownFormat) fFormat->max_probe_packets = 1;
  // The WAV demuxer's packets of 4096 bytes made the cost per packet (allocations, a decoder call,
  // a conversion call) half of reading PCM.
  AVDictionary* options = nullptr;
  if (knownFormat && std::string_view(knownFormat->name) == "wav") av_dict_set(&options, "max_size", kDecoderWavPacketSize, 0);
  const int opened =
      avformat_open_input(&fFormat, nullptr, knownFormat, &options);  // frees fFormat on failure
  av_dict_free(&options);
  if (opened < 0) return aeFileForm;
  if (DecoderAudioWithPicturesOnly(fFormat)) {
    const std::string_view name = fFormat->iformat->name;
    if (name == "flac") TakeFlacStreamInfo(fFormat->streams[0]->codecpar);
    if (name == "mp3" && knownFormat) TakeMp3FrameHeader(iSource, fFormat->streams[0]->codecpar);
  }
  if (!DecoderHeaderSuffices(fFormat) && avformat_find_stream_info(fFormat, nullptr) < 0) return aeFileForm;

  fStream = av_find_best_stream(fFormat, AVMEDIA_TYPE_AUDIO, -1, -1, &oCodec, 0);
  if (fStream == AVERROR_DECODER_NOT_FOUND) return aeCodec;
  if (fStream < 0) return aeFileForm;
  for (unsigned i = 0; i < fFormat->nb_streams; ++i)
    if (static_cast<int>(i) != fStream) fFormat->streams[i]->discard = AVDISCARD_ALL;
  const AVCodecParameters* parameters = fFormat->streams[fStream]->codecpar;
  const std::string_view format = fFormat->iformat->name;
  fCodecType = DecoderCodecType(parameters, format);
  fSourceBits = parameters->bits_per_raw_sample > 0 ? parameters->bits_per_raw_sample : parameters->bits_per_coded_sample;
  fRawStream = format == "mp3" || format == "aac";
  fFramesNumbered = format == "flac";
  fOpenedSize = iSource.Size();
  if (DecoderIsPcm(parameters) && parameters->block_align > 0) fBytesPerFrame = parameters->block_align;
  return aeOK;
}

// A RIFF WAVE file of integer PCM or float (the format chunk's plain tags 1 and 3) whose data chunk
// lies whole in the file and follows its format chunk: what FFmpeg's demuxer makes of it (rate,
// channels and bits of the format chunk, the data chunk's frames as its length), read without
// FFmpeg, whose open of even a short WAV file sets up a demuxer, a stream and an I/O buffer. Any
// other header (RF64, extensible formats, a data chunk that reaches past the end of the file, a file
// still being written) is left to FFmpeg.
bool TAudioDecoder::ProbePlainWav() {
  const std::optional<TPlainWavHeader> header = ReadPlainWavHeader(*fSource);
  if (header) TakePlainWav(*header);
  return header.has_value();
}

void TAudioDecoder::TakePlainWav(const TPlainWavHeader& iHeader) {
  fRate = iHeader.Rate;
  fChannels = iHeader.Channels;
  fSourceBits = iHeader.Bits;
  fCodecType = static_cast<TAudioCodecType>(actWave | iHeader.Format);
  fOpenedSize = iHeader.FileSize;
  fDataStart = iHeader.DataStart;
  fBytesPerFrame = iHeader.BlockAlign;
  fLength = iHeader.DataBytes / iHeader.BlockAlign;
  fLengthExact = true;
}

// 16-bit PCM and 32-bit float, the common plain WAV files, are read as they lie in the file: the
// same samples FFmpeg's PCM decoders give (16-bit converted by the same factor), without a demuxer,
// a decoder, a packet per block or FFmpeg's search of every 16-bit file's first packet for
// compressed audio with each demuxer it has. A 16-bit file that may carry compressed audio is left
// to FFmpeg.
bool TAudioDecoder::OpenPlainPcm() {
  const std::optional<TPlainWavHeader> header = ReadPlainWavHeader(*fSource);
  if (!header) return false;
  const bool int16 = header->Format == 1 && header->Bits == 16;
  const bool float32 = header->Format == 3 && header->Bits == 32;
  if ((!int16 && !float32) || (int16 && MayCarryCompressedAudio(*fSource, *header))) return false;
  TakePlainWav(*header);
  fPlainPcm = true;
  return true;
}

int TAudioDecoder::ReadPlainPcm(float* oFrames, int iFrames) {
  const std::int64_t wanted = std::min<std::int64_t>(iFrames, fLength - fNextFrame);
  std::int64_t done = 0;
  while (done < wanted) {
    const int frames = static_cast<int>(std::min<std::int64_t>(wanted - done, kPlainPcmBlockBytes / fBytesPerFrame));
    const std::int64_t position = fDataStart + (fNextFrame + done) * fBytesPerFrame;
    float* target = oFrames + static_cast<std::size_t>(done) * fChannels;
    const int bytes = frames * static_cast<int>(fBytesPerFrame);
    int got = 0;
    if (fSourceBits == 16) {
      fPlainSamples.resize(static_cast<std::size_t>(frames) * fChannels);
      got = fSource->ReadFully(position, fPlainSamples.data(), bytes);
      ScaleSamples(fPlainSamples.data(), target, static_cast<std::size_t>(got / fBytesPerFrame) * fChannels,
                   kS16Scale);
    } else {
      got = fSource->ReadFully(position, target, bytes);  // little-endian float, as stored
    }
    done += got / fBytesPerFrame;
    if (got < bytes) {
      // The file was cut short since it was opened: its end is here.
      fLength = fNextFrame + done;
      break;
    }
  }
  fNextFrame += done;
  return static_cast<int>(done);
}

// What Open would find without a decoder, where the header tells it exactly: PCM and the codecs
// whose containers declare their length in samples (FLAC, Vorbis, Opus, ALAC), and MP3 whose LAME
// header holds. The rate and channels of these codecs' parameters are the decoder's. Others (AAC,
// whose SBR doubles the rate the container names; MP3 without such a header, whose length counts
// from the first decoded frame) need the decoder.
bool TAudioDecoder::LengthFromHeader() {
  const AVStream* stream = fFormat->streams[fStream];
  const AVCodecParameters* parameters = stream->codecpar;
  const AVCodecID codec = parameters->codec_id;
  if (parameters->sample_rate <= 0 || parameters->ch_layout.nb_channels <= 0) return false;
  fRate = parameters->sample_rate;
  fChannels = parameters->ch_layout.nb_channels;
  if (codec == AV_CODEC_ID_MP3) {
    const std::optional<TMp3InfoTag> tag = TMp3InfoTag::Read(*fSource);
    if (!tag || !tag->Gapless || !tag->HoldsIn(fOpenedSize)) return false;
    fLength = tag->ExactLength();
    fLengthExact = true;
    return true;
  }
  const bool declaresSamples = DecoderIsPcm(parameters) || codec == AV_CODEC_ID_FLAC || codec == AV_CODEC_ID_VORBIS ||
                               codec == AV_CODEC_ID_OPUS || codec == AV_CODEC_ID_ALAC;
  if (!declaresSamples || fRawStream || stream->duration == AV_NOPTS_VALUE || stream->duration <= 0) return false;
  fLength = std::max<std::int64_t>(0, DeclaredLength());
  fLengthExact = true;
  return true;
}

// The stream's declared duration in frames; Opus declares its pre-skip as part of it.
std::int64_t TAudioDecoder::DeclaredLength() const {
  const AVStream* stream = fFormat->streams[fStream];
  return av_rescale_q(stream->duration, stream->time_base, AVRational{1, fRate}) -
         (stream->codecpar->codec_id == AV_CODEC_ID_OPUS ? stream->codecpar->initial_padding : 0);
}

TAudioError TAudioDecoder::OpenCodec(const AVCodec* iCodec) {
  TAudioLog::TSubjectScope scope(fLogSubject);
  AVStream* stream = fFormat->streams[fStream];
  fCodec = avcodec_alloc_context3(iCodec);
  if (!fCodec) return aeMem;
  if (avcodec_parameters_to_context(fCodec, stream->codecpar) < 0) return aeCodec;
  fCodec->pkt_timebase = stream->time_base;
  if (avcodec_open2(fCodec, iCodec, nullptr) < 0) return aeCodec;

  fRate = fCodec->sample_rate;
  fChannels = fCodec->ch_layout.nb_channels;
  if (fRate <= 0 || fChannels <= 0) return aeFormat;

  // The first frame fixes the timeline: its timestamp, after FFmpeg dropped the encoder delay, is
  // frame 0.
  fDecodedEnd = 0;
  fOpening = true;
  fFirstPacketPts = AV_NOPTS_VALUE;
  fStartSkip = 0;
  const bool decoded = DecodeNext();
  fOpening = false;
  if (!decoded) return aeFileForm;
  // Frame 0 is where the first packet starts plus a skipped encoder delay; without one, the first
  // frame's timestamp.
  const std::int64_t firstTimestamp = fStartSkip > 0 ? fFirstPacketPts : fFirstFrameTimestamp;
  if (firstTimestamp != AV_NOPTS_VALUE) {
    fOrigin = av_rescale_q(firstTimestamp, stream->time_base, AVRational{1, fRate}) + fStartSkip;
    fPendingStart = 0;
    fDecodedEnd = fPendingFrames;
  }
  if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
    fLength = std::max<std::int64_t>(0, DeclaredLength() - (fRawStream ? fOrigin : 0));
    // Containers with a sample-exact duration declare where the encoder's padding starts.
    fLengthExact = !fRawStream;
  } else if (fFormat->duration != AV_NOPTS_VALUE && fFormat->duration > 0) {
    fLength = av_rescale(fFormat->duration, fRate, AV_TIME_BASE);
  }
  if (fCodecType == actMP3) OpenMp3();
  return aeOK;
}

void TAudioDecoder::RequestFrameIndex() {
  if (fSeekMap && fSeekMap->Walks() && !fMp3IndexKey.isEmpty())
    TMp3FrameIndexer::Request(fMp3IndexKey, fSource->Name(), fDataStart, fMp3AudioEnd);
}

// An MP3 file's LAME header tells its exact length (the stream's duration includes the encoder's
// padding at the end); at a constant bit rate without one, the frames that fit in the file do.
// Both without reading the file. A file cut short keeps its header, and so FFmpeg's duration: its
// length is then that of the frames still there, so that the length the engine times its segues
// from is where decoding ends.
void TAudioDecoder::OpenMp3() {
  const std::optional<TMp3InfoTag> tag = TMp3InfoTag::Read(*fSource);
  const bool gapless = tag && tag->Gapless;
  fMp3HeaderLength = gapless && tag->HoldsIn(fOpenedSize) ? tag->ExactLength() : -1;
  if (fMp3HeaderLength >= 0) {
    fLength = fMp3HeaderLength;
    fLengthExact = true;
  }
  const std::int64_t audioEnd = TAudioTagReader(*fSource).AudioEnd();
  fSeekMap = TMp3SeekMap::Create(*fSource, fDataStart, audioEnd, !tag || tag->ConstantBitRate);
  if (fSeekMap && fSeekMap->Walks()) {
    // A local file's frames are indexed in the background once: seeks take the index when it is
    // there and walk the headers themselves until then (RequestFrameIndex asks for it).
    fMp3IndexKey = TMp3FrameIndexer::KeyOf(fSource->Name(), fOpenedSize, fDataStart);
    fMp3AudioEnd = audioEnd;
    if (const std::shared_ptr<const TMp3FrameIndex> index = TMp3FrameIndexer::Find(fMp3IndexKey))
      fSeekMap->Adopt(*index);
  }
  if (!fSeekMap || fLengthExact || fFirstPacketPts == AV_NOPTS_VALUE) return;
  const std::int64_t frames = gapless ? fSeekMap->WholeFrames() : fSeekMap->ConstantFrameCount();
  if (frames < 0) {
    // Damage ends the count: an estimate from the bytes present, until decoding reaches the end.
    if (gapless)
      fLength = static_cast<std::int64_t>(static_cast<double>(tag->ExactLength()) *
                                          static_cast<double>(fOpenedSize - tag->FrameStart) /
                                          static_cast<double>(tag->CountedBytes()));
    return;
  }
  if (gapless && frames >= tag->Frames) {
    // All the frames are there after all (the header counted its bytes differently).
    fLength = tag->ExactLength();
    fLengthExact = true;
    return;
  }
  // Nothing is trimmed at the end without the header's end: every frame decodes whole.
  const AVRational rate{1, fRate};
  fLength = frames * fSeekMap->SamplesPerFrame() -
            (fOrigin - av_rescale_q(fFirstPacketPts, fFormat->streams[fStream]->time_base, rate));
  fLengthExact = true;
}

std::int64_t TAudioDecoder::FrameOfPts(std::int64_t iPts) const {
  return av_rescale_q(iPts, fFormat->streams[fStream]->time_base, AVRational{1, fRate}) - fOrigin;
}

bool TAudioDecoder::ReadPacket() {
  for (;;) {
    if (av_read_frame(fFormat, fPacket) < 0) return false;
    if (fPacket->stream_index != fStream || (fSkipUntimed && fPacket->pts == AV_NOPTS_VALUE)) {
      av_packet_unref(fPacket);
      continue;
    }
    fSkipUntimed = false;
    if (fOpening) {
      if (fFirstPacketPts == AV_NOPTS_VALUE) {
        fFirstPacketPts = fPacket->pts;
        fDataStart = std::max<std::int64_t>(0, fPacket->pos);
      }
      std::size_t size = 0;
      if (const std::uint8_t* skip = av_packet_get_side_data(fPacket, AV_PKT_DATA_SKIP_SAMPLES, &size); skip && size >= 4)
        fStartSkip += AV_RL32(skip);
    }
    if (fByteSeeked) {
      // After a byte seek the demuxer guesses timestamps; the index or the seek map knows them, and
      // the gapless trimming that the demuxer derives from its guesses must not apply.
      fPacket->pts = fPacket->dts = PtsAfterByteSeek(fPacket->pos, fPacket->size);
      std::size_t size = 0;
      if (std::uint8_t* skip = av_packet_get_side_data(fPacket, AV_PKT_DATA_SKIP_SAMPLES, &size))
        std::memset(skip, 0, size);
    }
    return true;
  }
}

std::int64_t TAudioDecoder::PtsAfterByteSeek(std::int64_t iPos, int iSize) {
  if (!fIndex.empty()) {
    auto entry = std::lower_bound(fIndex.begin(), fIndex.end(), iPos, TDecoderIndexByPos());
    return entry != fIndex.end() && entry->BytePos == iPos ? entry->Pts : AV_NOPTS_VALUE;
  }
  // The seek map placed one frame: the packets from there follow on one another.
  if (iPos != fMapNextPos) return AV_NOPTS_VALUE;
  const std::int64_t pts =
      fFirstPacketPts + av_rescale_q(fMapNextNumber * fSeekMap->SamplesPerFrame(), AVRational{1, fRate},
                                     fFormat->streams[fStream]->time_base);
  fMapNextPos += iSize;
  ++fMapNextNumber;
  return pts;
}

bool TAudioDecoder::ReceiveFrame() {
  for (;;) {
    const int received = avcodec_receive_frame(fCodec, fFrame);
    if (received == 0) {
      // The first frame fixes rate and channels as it fixes the timeline: an AAC decoder opened from
      // the container's header finds SBR and parametric stereo only in the audio.
      if (fOpening && fFrame->nb_samples > 0 && fFrame->sample_rate > 0 && fFrame->ch_layout.nb_channels > 0) {
        fRate = fFrame->sample_rate;
        fChannels = fFrame->ch_layout.nb_channels;
      }
      if (fFrame->nb_samples > 0 && fFrame->ch_layout.nb_channels == fChannels) return true;
      av_frame_unref(fFrame);
      continue;
    }
    if (received == AVERROR_EOF) {
      fDecoderDrained = true;
      return false;
    }
    if (received != AVERROR(EAGAIN)) return false;
    if (fInputEnded) return false;
    if (!ReadPacket()) {
      fInputEnded = true;
      avcodec_send_packet(fCodec, nullptr);
      continue;
    }
    avcodec_send_packet(fCodec, fPacket); // a damaged packet is skipped: the next one decodes
    av_packet_unref(fPacket);
  }
}

bool TAudioDecoder::DecodeNext() {
  while (ReceiveFrame())
    if (TakeFrame(nullptr, 0)) return true;
  return false;
}

// The first iDirect frames of the received frame go to oDirect, the rest to fPending (at their
// place in the frame, so that fPendingOffset counts from the frame's start either way).
bool TAudioDecoder::TakeFrame(float* oDirect, int iDirect) {
  const int frames = fFrame->nb_samples;
  const std::int64_t timestamp = fFrame->best_effort_timestamp;
  const std::size_t needed = static_cast<std::size_t>(frames) * fChannels;
  if (iDirect < frames && fPending.size() < needed) fPending.resize(needed);
  const bool converted = ConvertFrames(oDirect, 0, iDirect) &&
                         ConvertFrames(fPending.data() + static_cast<std::size_t>(iDirect) * fChannels,
                                       iDirect, frames - iDirect);
  av_frame_unref(fFrame);
  if (!converted) return false;
  if (fOpening) fFirstFrameTimestamp = timestamp;
  fPendingKnown = timestamp != AV_NOPTS_VALUE || fDecodedEnd >= 0;
  fPendingStart = timestamp != AV_NOPTS_VALUE ? FrameOfPts(timestamp) : fDecodedEnd;
  fDecodedEnd = fPendingKnown ? fPendingStart + frames : -1;
  fPendingOffset = iDirect;
  fPendingFrames = frames;
  return true;
}

// Frames iFirst .. iFirst + iCount - 1 of the received frame as interleaved float.
bool TAudioDecoder::ConvertFrames(float* oTarget, int iFirst, int iCount) {
  if (iCount <= 0) return true;
  const auto format = static_cast<AVSampleFormat>(fFrame->format);
  const int sampleBytes = av_get_bytes_per_sample(format);
  if (format == AV_SAMPLE_FMT_FLT) {
    std::memcpy(oTarget,
                fFrame->extended_data[0] + static_cast<std::size_t>(iFirst) * fChannels * sampleBytes,
                static_cast<std::size_t>(iCount) * fChannels * sizeof(float));
    return true;
  }
  if (format == AV_SAMPLE_FMT_S16 || format == AV_SAMPLE_FMT_S32) {
    // The PCM of WAV files and FLAC's samples: setting up a converter cost more than a short file's
    // whole decoding.
    const std::size_t first = static_cast<std::size_t>(iFirst) * fChannels;
    const std::size_t count = static_cast<std::size_t>(iCount) * fChannels;
    if (format == AV_SAMPLE_FMT_S16)
      ScaleSamples(reinterpret_cast<const std::int16_t*>(fFrame->extended_data[0]) + first, oTarget, count,
                   kS16Scale);
    else
      ScaleSamples(reinterpret_cast<const std::int32_t*>(fFrame->extended_data[0]) + first, oTarget, count,
                   kS32Scale);
    return true;
  }
  if (fChannels <= 2) {
    const auto frames = static_cast<std::size_t>(iCount);
    switch (format) {
    case AV_SAMPLE_FMT_FLTP:
      InterleavePlanes<float>(*fFrame, fChannels, iFirst, frames, oTarget, [](float iSample) { return iSample; });
      return true;
    case AV_SAMPLE_FMT_S16P:
      InterleavePlanes<std::int16_t>(*fFrame, fChannels, iFirst, frames, oTarget,
                                     [](std::int16_t iSample) { return static_cast<float>(iSample) * kS16Scale; });
      return true;
    case AV_SAMPLE_FMT_S32P:
      InterleavePlanes<std::int32_t>(*fFrame, fChannels, iFirst, frames, oTarget,
                                     [](std::int32_t iSample) { return static_cast<float>(iSample) * kS32Scale; });
      return true;
    default:
      break;
    }
  }
  // libswresample converts the other formats and interleaves more channels with SIMD code; a loop
  // of our own over any number of planes cost a tenth of an MP3 or Vorbis decode.
  if (!fResampler || fResamplerFormat != format) {
    swr_free(&fResampler);
    fResamplerFormat = format;
    if (swr_alloc_set_opts2(&fResampler, &fFrame->ch_layout, AV_SAMPLE_FMT_FLT, fRate, &fFrame->ch_layout,
                            format, fRate, 0, nullptr) < 0 ||
        swr_init(fResampler) < 0) {
      swr_free(&fResampler);
      return false;
    }
  }
  const bool planar = av_sample_fmt_is_planar(format) != 0;
  fConvertInputs.resize(planar ? static_cast<std::size_t>(fChannels) : 1);
  const std::size_t skip = static_cast<std::size_t>(iFirst) * sampleBytes * (planar ? 1 : fChannels);
  for (std::size_t plane = 0; plane < fConvertInputs.size(); ++plane)
    fConvertInputs[plane] = fFrame->extended_data[plane] + skip;
  auto* target = reinterpret_cast<std::uint8_t*>(oTarget);
  return swr_convert(fResampler, &target, iCount, fConvertInputs.data(), iCount) == iCount;
}

int TAudioDecoder::Read(float* oFrames, int iFrames) {
  if (fBroken) return 0;
  if (fPlainPcm) return ReadPlainPcm(oFrames, iFrames);
  TAudioLog::TSubjectScope scope(fLogSubject);
  int done = 0;
  while (done < iFrames) {
    if (fLengthExact && fNextFrame >= fLength) break;
    if (fPendingOffset >= fPendingFrames) {
      if (!ReceiveFrame()) {
        // The real end is the length from now on, whatever the file declared.
        fLength = fNextFrame;
        fLengthExact = true;
        break;
      }
      // What the caller takes goes straight to it: only the rest of the frame is copied twice.
      int direct = std::min(fFrame->nb_samples, iFrames - done);
      if (fLengthExact) direct = static_cast<int>(std::min<std::int64_t>(direct, fLength - fNextFrame));
      if (TakeFrame(oFrames + static_cast<std::size_t>(done) * fChannels, direct)) {
        fNextFrame += direct;
        done += direct;
      }
      continue;
    }
    int count = std::min(iFrames - done, fPendingFrames - fPendingOffset);
    if (fLengthExact) count = static_cast<int>(std::min<std::int64_t>(count, fLength - fNextFrame));
    std::memcpy(oFrames + static_cast<std::size_t>(done) * fChannels,
                fPending.data() + static_cast<std::size_t>(fPendingOffset) * fChannels,
                static_cast<std::size_t>(count) * fChannels * sizeof(float));
    fPendingOffset += count;
    fNextFrame += count;
    done += count;
  }
  return done;
}

bool TAudioDecoder::Seek(std::int64_t iFrame) {
  if (iFrame < 0 || (fLengthExact && iFrame > fLength) || fBroken) return false;
  TAudioLog::TSubjectScope scope(fLogSubject);
  const std::int64_t before = fNextFrame;
  if (SeekTo(iFrame)) return true;
  // A seek that failed changes nothing: back to where the decoder was (a file cut short meanwhile
  // fails here). Where even that fails, the decoder delivers nothing more.
  if (!SeekTo(before)) fBroken = true;
  return false;
}

bool TAudioDecoder::IsAt(std::int64_t iFrame) const {
  // A decoder whose input ended (the file's end, or a read that failed) is opened anew as before:
  // a seek is how a channel tries a source again.
  return !fBroken && !fInputEnded && fNextFrame == iFrame && !Grew();
}

bool TAudioDecoder::SeeksByReopening(std::int64_t iFrame) const {
  return iFrame < DecoderPrerollFrames(fRate);
}

bool TAudioDecoder::Grew() const {
  return fOpenedSize >= 0 && fSource->Size() > fOpenedSize;
}

std::int64_t TAudioDecoder::TSizeScale::LengthForSize(std::int64_t iSize) const {
  if (BytesPerFrame > 0) return std::max<std::int64_t>(0, (iSize - DataStart) / BytesPerFrame);
  if (Length < 0 || OpenedSize <= DataStart) return Length;
  return static_cast<std::int64_t>(static_cast<double>(Length) * static_cast<double>(iSize - DataStart) /
                                   static_cast<double>(OpenedSize - DataStart));
}

std::unique_ptr<TAudioDecoder> TAudioDecoder::Reopened(std::int64_t iFrame) const {
  auto fresh = std::make_unique<TAudioDecoder>();
  // The same file for the same channel: its errors are told as errors three times in all, not
  // three times more for each decoder opened anew (a seek near the start, a file that grew).
  fresh->fLogSubject.Errors = fLogSubject.Errors;
  if (fresh->Open(*fSource) != aeOK || fresh->fRate != fRate || fresh->fChannels != fChannels) return nullptr;
  TAudioLog::TSubjectScope scope(fresh->fLogSubject);
  // What this decoder learnt holds only while the file is the same size.
  if (fresh->fOpenedSize == fOpenedSize) {
    fresh->fIndex = fIndex;
    fresh->fSeekMap = fSeekMap;
    if (fLengthExact) {
      fresh->fLength = fLength;
      fresh->fLengthExact = true;
    }
  }
  if (fresh->fPlainPcm || !fresh->SeeksByReopening(iFrame)) return fresh->SeekTo(iFrame) ? std::move(fresh) : nullptr;
  while (fresh->fNextFrame < iFrame) {
    if (fresh->fPendingOffset >= fresh->fPendingFrames && !fresh->DecodeNext()) return nullptr;
    const auto skip = static_cast<int>(
        std::min<std::int64_t>(iFrame - fresh->fNextFrame, fresh->fPendingFrames - fresh->fPendingOffset));
    fresh->fPendingOffset += skip;
    fresh->fNextFrame += skip;
  }
  return fresh;
}

bool TAudioDecoder::SeekTo(std::int64_t iFrame) {
  if (fPlainPcm) {
    // A file cut short since it was opened has no frames there.
    const std::int64_t size = fSource->Size();
    if (size >= 0 && fDataStart + iFrame * fBytesPerFrame > size) return false;
    fNextFrame = iFrame;
    return true;
  }
  if (fFramesNumbered) return SeekByBytes(iFrame);
  if (!fIndex.empty() && SeekByIndex(iFrame)) return true;
  if (fIndex.empty() && fSeekMap && SeekByMap(iFrame)) return true;
  return SeekByTime(iFrame);
}

bool TAudioDecoder::SeekByMap(std::int64_t iFrame) {
  const std::int64_t from = iFrame - DecoderPrerollFrames(fRate);
  const std::int64_t firstPacket = av_rescale_q(fFirstPacketPts, fFormat->streams[fStream]->time_base, AVRational{1, fRate});
  const std::int64_t packet = (from + fOrigin - firstPacket) / fSeekMap->SamplesPerFrame();
  // The packets' own timestamps stand in for the start's gapless trimming, so the first packet is a
  // landing place like any other.
  if (from < 0) return false;
  if (fSeekMap->Walks() && !fMp3IndexKey.isEmpty())
    if (const std::shared_ptr<const TMp3FrameIndex> index = TMp3FrameIndexer::Find(fMp3IndexKey))
      fSeekMap->Adopt(*index);
  const std::optional<TMp3SeekMap::TFrame> frame = fSeekMap->FrameAtOrBefore(packet);
  if (!frame) return false;
  if (av_seek_frame(fFormat, fStream, frame->BytePos, AVSEEK_FLAG_BYTE) < 0) return false;
  fByteSeeked = true;
  fMapNextPos = frame->BytePos;
  fMapNextNumber = frame->Number;
  fDecodedEnd = -1;
  return SettleAt(iFrame);
}

bool TAudioDecoder::SeekByTime(std::int64_t iFrame) {
  AVStream* stream = fFormat->streams[fStream];
  const std::int64_t from = std::max<std::int64_t>(0, iFrame - DecoderPrerollFrames(fRate));
  const bool fromStart = from == 0;
  std::int64_t timestamp = av_rescale_q(from + fOrigin, AVRational{1, fRate}, stream->time_base);
  if (fromStart) timestamp = stream->start_time != AV_NOPTS_VALUE ? std::min(stream->start_time, timestamp) : 0;
  if (av_seek_frame(fFormat, fStream, timestamp, AVSEEK_FLAG_BACKWARD) < 0 &&
      (fromStart || av_seek_frame(fFormat, fStream, 0, AVSEEK_FLAG_BACKWARD) < 0))
    return false;
  fByteSeeked = false;
  fDecodedEnd = fromStart ? 0 : -1;
  if (SettleAt(iFrame)) return true;
  // The demuxer landed after the target (or without timestamps): decode up from the start.
  return !fromStart && av_seek_frame(fFormat, fStream, stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0,
                                     AVSEEK_FLAG_BACKWARD) >= 0 &&
         (fDecodedEnd = 0, SettleAt(iFrame));
}

// FLAC frames carry the number of their first sample: after a jump to any byte, FFmpeg's parser
// finds the next frame with its true timestamp (what lies before it comes as a packet without one,
// which is dropped). FFmpeg's own search by timestamp (its FLAC demuxer seeks by itself only
// through a seek table, which FFmpeg's encoder does not write) asks its parser for timestamps near
// the end, where it finds none in a complete file, and fails with "read_timestamp() failed in the
// middle". This search probes bytes instead (every other probe halves the range, the others
// interpolate) until the first frame after a probe lies less than a second before the target, and
// decodes on from that probe.
bool TAudioDecoder::SeekByBytes(std::int64_t iFrame) {
  std::int64_t low = fDataStart, lowFrame = 0;
  std::int64_t high = fSource->Size(), highFrame = fLength;
  for (int probe = 0;
       probe < kDecoderMaxProbes && iFrame - lowFrame > fRate && high - low > kDecoderProbeBytes; ++probe) {
    // Interpolation aims half a second before the target, the middle of what it accepts.
    std::int64_t guess = low + (high - low) / 2;
    if (probe % 2 == 0 && highFrame > lowFrame)
      guess = low + static_cast<std::int64_t>(static_cast<double>(high - low) *
                                              static_cast<double>(iFrame - fRate / 2 - lowFrame) /
                                              static_cast<double>(highFrame - lowFrame));
    guess = std::clamp(guess, low + 1, high - 1);
    const std::optional<std::int64_t> frame = FrameAfterByte(guess);
    if (frame && *frame <= iFrame) {
      low = guess;
      lowFrame = *frame;
    } else {
      high = guess;
      if (frame) highFrame = *frame;
    }
  }
  for (const std::int64_t from : {low, fDataStart}) {
    if (av_seek_frame(fFormat, fStream, from, AVSEEK_FLAG_BYTE) < 0) return false;
    fByteSeeked = false;
    fSkipUntimed = true;
    fDecodedEnd = from == fDataStart ? 0 : -1;
    if (SettleAt(iFrame)) return true;
  }
  return false;
}

// The first sample of the first frame that the parser finds after byte iPos; nothing when none
// follows.
std::optional<std::int64_t> TAudioDecoder::FrameAfterByte(std::int64_t iPos) {
  if (av_seek_frame(fFormat, fStream, iPos, AVSEEK_FLAG_BYTE) < 0) return std::nullopt;
  while (av_read_frame(fFormat, fPacket) >= 0) {
    const std::int64_t pts = fPacket->stream_index == fStream ? fPacket->pts : AV_NOPTS_VALUE;
    av_packet_unref(fPacket);
    if (pts != AV_NOPTS_VALUE) return FrameOfPts(pts);
  }
  return std::nullopt;
}

bool TAudioDecoder::SeekByIndex(std::int64_t iFrame) {
  const std::int64_t from = iFrame - DecoderPrerollFrames(fRate);
  auto entry = std::find_if(fIndex.rbegin(), fIndex.rend(), [&](const TIndexEntry& e) { return FrameOfPts(e.Pts) <= from; });
  // Before the second packet the start's gapless trimming applies: decode up from the start.
  if (entry == fIndex.rend() || entry == fIndex.rend() - 1) return SeekByTime(iFrame);
  if (av_seek_frame(fFormat, fStream, entry->BytePos, AVSEEK_FLAG_BYTE) < 0) return false;
  fByteSeeked = true;
  fDecodedEnd = -1;
  return SettleAt(iFrame);
}

bool TAudioDecoder::SettleAt(std::int64_t iFrame) {
  avcodec_flush_buffers(fCodec);
  fPendingOffset = fPendingFrames = 0;
  fInputEnded = fDecoderDrained = false;
  while (DecodeNext()) {
    if (!fPendingKnown) return false;
    if (fPendingStart > iFrame) return false;
    if (fPendingStart + fPendingFrames > iFrame) {
      fPendingOffset = static_cast<int>(iFrame - fPendingStart);
      fNextFrame = iFrame;
      return true;
    }
  }
  // Only the end itself lies beyond the last decoded frame.
  fNextFrame = iFrame;
  return fDecodedEnd == iFrame || (fLengthExact && iFrame == fLength);
}

TAudioError TAudioDecoder::Prescan() {
  // Other containers declare their exact length and seek exactly by themselves.
  if (!fRawStream) return aeOK;
  TAudioLog::TSubjectScope scope(fLogSubject);
  AVStream* stream = fFormat->streams[fStream];
  if (av_seek_frame(fFormat, fStream, stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0,
                    AVSEEK_FLAG_BACKWARD) < 0)
    return aeFileForm;
  fIndex.clear();
  fByteSeeked = false;
  std::int64_t first = AV_NOPTS_VALUE, end = AV_NOPTS_VALUE, trimmed = 0;
  while (av_read_frame(fFormat, fPacket) >= 0) {
    if (fPacket->stream_index == fStream && !(fCodecType == actMP3 && IsMp3FrameCutShort(fPacket))) {
      if (fPacket->pts != AV_NOPTS_VALUE) fIndex.push_back({fPacket->pos, fPacket->pts});
      std::size_t size = 0;
      if (const std::uint8_t* skip = av_packet_get_side_data(fPacket, AV_PKT_DATA_SKIP_SAMPLES, &size); skip && size >= 8)
        trimmed += AV_RL32(skip) + AV_RL32(skip + 4);
      if (fPacket->pts != AV_NOPTS_VALUE) {
        if (first == AV_NOPTS_VALUE) first = fPacket->pts;
        end = std::max(end == AV_NOPTS_VALUE ? fPacket->pts : end, fPacket->pts + fPacket->duration);
      }
    }
    av_packet_unref(fPacket);
  }
  std::sort(fIndex.begin(), fIndex.end(), [](const TIndexEntry& a, const TIndexEntry& b) { return a.BytePos < b.BytePos; });
  if (first != AV_NOPTS_VALUE) {
    const AVRational frames{1, fRate};
    fLength = std::max<std::int64_t>(0, av_rescale_q(end, stream->time_base, frames) -
                                            av_rescale_q(first, stream->time_base, frames) - trimmed);
    fLengthExact = true;
  }
  // At MPEG-2 rates the start's trimming spans two packets and the sum above misses part of it:
  // the LAME header, where there is one, knows, unless the file was cut short (or its header is a
  // placeholder that counts no frames).
  if (fCodecType == actMP3 && fMp3HeaderLength >= 0) fLength = fMp3HeaderLength;
  // Back to the start as it was opened (FFmpeg's own seeks change what the first packets decode to).
  const std::vector<TIndexEntry> index = std::move(fIndex);
  const std::int64_t length = fLength;
  const bool exact = fLengthExact;
  Close();
  fPendingOffset = fPendingFrames = 0;
  fNextFrame = 0;
  fInputEnded = fDecoderDrained = fByteSeeked = false;
  const TAudioError reopened = Open(*fSource);
  fIndex = index;
  fLength = length;
  fLengthExact = exact;
  return reopened;
}

QList<QPair<QByteArray, QByteArray>> TAudioDecoder::Metadata() const {
  QList<QPair<QByteArray, QByteArray>> pairs;
  if (!fFormat) return pairs;  // a WAV file probed without FFmpeg
  for (const AVDictionary* dictionary : {static_cast<const AVDictionary*>(fFormat->metadata),
                                         static_cast<const AVDictionary*>(fFormat->streams[fStream]->metadata)}) {
    const AVDictionaryEntry* entry = nullptr;
    while ((entry = av_dict_get(dictionary, "", entry, AV_DICT_IGNORE_SUFFIX)))
      pairs.append({QByteArray(entry->key), QByteArray(entry->value)});
  }
  return pairs;
}
