#pragma once

#include "platform/audio/AudioTypes.h"
#include "platform/audio/TAudioLog.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct AVCodec;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct SwrContext;
class TAudioByteSource;
class TMp3SeekMap;
struct TPlainWavHeader;

// Decodes one audio stream of a file with FFmpeg into interleaved float frames on a timeline of
// its own: frame 0 is the first frame FFmpeg delivers after it applied the file's gapless
// information (encoder delay of LAME/Xing headers, MP4 edit lists, Opus pre-skip), and the end
// drops the encoder's padding where the file declares it. Positions are exact for every format
// FFmpeg seeks exactly in, for MP3 through a seek map of its frames (computed at a constant bit
// rate, walked once otherwise), for FLAC through a search of bytes (its frames tell their first
// sample), and for ADTS AAC after Prescan (a packet index). A plain 16-bit or float WAV file is
// read without FFmpeg, to the same frames.
//
// Not thread-safe: the owning channel serialises all calls.
class TAudioDecoder {
public:
  TAudioDecoder();
  ~TAudioDecoder();
  TAudioDecoder(const TAudioDecoder&) = delete;
  TAudioDecoder& operator=(const TAudioDecoder&) = delete;

  // Opens the first audio stream and decodes its first frame; aeOK, aeFileOpen, aeFileForm,
  // aeCodec or aeMem.
  TAudioError Open(TAudioByteSource& iSource);
  // Tells what Open tells of a file (rate, channels, codec, length, metadata) from its header alone
  // where the header tells it exactly (PCM, FLAC, Vorbis, Opus, ALAC, MP3 with a LAME header that
  // holds), without opening a decoder or reading audio; other files are opened as by Open. Only
  // the questions above may follow.
  TAudioError Probe(TAudioByteSource& iSource);
  // Reads the whole file once (packets only, no decoding): exact length, and an index of packet
  // positions for formats whose own seeking is not sample-exact.
  TAudioError Prescan();
  // Asks for the background index of a local VBR MP3 whose seeks walk its frames, for a decoder
  // that will seek: probes and prescanned decoders (which index as they scan) never ask.
  void RequestFrameIndex();

  int SampleRate() const { return fRate; }
  int Channels() const { return fChannels; }
  TAudioCodecType CodecType() const { return fCodecType; }
  int SourceBits() const { return fSourceBits; }
  // Frames from 0 to the end; -1 when the file does not tell.
  std::int64_t Length() const { return fLength; }
  // The frame Read delivers next.
  std::int64_t NextFrame() const { return fNextFrame; }
  // The source has grown since it was opened (a file still being written). On the decoder's thread.
  bool Grew() const;
  // The length a file of a size would have: exact for PCM, else scaled from what was opened. A
  // value, so that other threads can ask it while the decoder reads.
  struct TSizeScale {
    std::int64_t DataStart = 0;
    std::int64_t BytesPerFrame = 0;  // PCM
    std::int64_t OpenedSize = -1;
    std::int64_t Length = -1;  // frames at OpenedSize
    std::int64_t LengthForSize(std::int64_t iSize) const;
  };
  TSizeScale SizeScale() const { return {fDataStart, fBytesPerFrame, fOpenedSize, fLength}; }
  std::int64_t LengthForSize(std::int64_t iSize) const { return SizeScale().LengthForSize(iSize); }
  bool IsLengthExact() const { return fLengthExact; }
  // The container's and the stream's metadata as FFmpeg names it (Vorbis comments, MP4 atoms...).
  QList<QPair<QByteArray, QByteArray>> Metadata() const;

  // Decodes up to iFrames frames at the current position; 0 at the end (a read error ends too).
  int Read(float* oFrames, int iFrames);
  // Moves to frame iFrame exactly; false when the file cannot get there (the decoder then stays
  // where it was).
  bool Seek(std::int64_t iFrame);
  // Frame iFrame is the one Read delivers next, the input has not ended and the file is as it was
  // opened: a seek there would change nothing (a source reset to its start right after it was
  // opened).
  bool IsAt(std::int64_t iFrame) const;
  // Demuxers apply the gapless trimming of a file's start inconsistently after a seek: close to
  // the start, a decoder opened anew and decoded up to the frame gives exactly the linear timeline.
  bool SeeksByReopening(std::int64_t iFrame) const;
  // A new decoder of the same source at frame iFrame, keeping what this one learnt (exact length,
  // packet index); nullptr when the source no longer opens with the same rate and channels (a file
  // overwritten or cut short meanwhile).
  std::unique_ptr<TAudioDecoder> Reopened(std::int64_t iFrame) const;
  TAudioByteSource& Source() const { return *fSource; }

private:
  struct TIndexEntry {
    std::int64_t BytePos;
    std::int64_t Pts; // in the stream's time base
  };

  TAudioError OpenContainer(TAudioByteSource& iSource, const AVCodec*& oCodec);
  TAudioError OpenCodec(const AVCodec* iCodec);
  bool ProbePlainWav();
  void TakePlainWav(const TPlainWavHeader& iHeader);
  bool OpenPlainPcm();
  int ReadPlainPcm(float* oFrames, int iFrames);
  bool LengthFromHeader();
  std::int64_t DeclaredLength() const;
  void OpenMp3();
  std::int64_t PtsAfterByteSeek(std::int64_t iPos, int iSize);
  bool ReceiveFrame();
  bool DecodeNext();
  bool TakeFrame(float* oDirect, int iDirect);
  bool ConvertFrames(float* oTarget, int iFirst, int iCount);
  bool ReadPacket();
  bool SeekByIndex(std::int64_t iFrame);
  bool SeekByMap(std::int64_t iFrame);
  bool SeekByTime(std::int64_t iFrame);
  bool SeekByBytes(std::int64_t iFrame);
  std::optional<std::int64_t> FrameAfterByte(std::int64_t iPos);
  bool SeekTo(std::int64_t iFrame);
  bool SettleAt(std::int64_t iFrame);
  std::int64_t FrameOfPts(std::int64_t iPts) const;
  void Close();
  static int IORead(void* iOpaque, std::uint8_t* oBuffer, int iSize);
  static std::int64_t IOSeek(void* iOpaque, std::int64_t iOffset, int iWhence);

  TAudioByteSource* fSource = nullptr;
  std::int64_t fIOPosition = 0;
  TAudioLogSubject fLogSubject;

  AVIOContext* fIO = nullptr;
  AVFormatContext* fFormat = nullptr;
  AVCodecContext* fCodec = nullptr;
  SwrContext* fResampler = nullptr;  // converts every sample format but interleaved float
  int fResamplerFormat = -1;
  std::vector<const std::uint8_t*> fConvertInputs;
  AVPacket* fPacket = nullptr;
  AVFrame* fFrame = nullptr;
  int fStream = -1;
  int fRate = 0;
  int fChannels = 0;
  int fSourceBits = 0;
  TAudioCodecType fCodecType = actUnknown;
  bool fRawStream = false; // a bare frame stream (MP3, ADTS AAC): seekable exactly only by index
  bool fFramesNumbered = false;  // FLAC: every frame tells its first sample, so a seek goes by bytes

  std::int64_t fOrigin = 0;     // timestamp (in frames) of frame 0
  std::int64_t fLength = -1;
  bool fLengthExact = false;
  std::int64_t fMp3HeaderLength = -1;  // MP3: the exact length its LAME header gives, if it holds
  std::vector<TIndexEntry> fIndex;
  std::shared_ptr<TMp3SeekMap> fSeekMap;  // MP3 without a prescan: where its frames lie
  QString fMp3IndexKey;                   // the version of a local VBR file, for its background index
  std::int64_t fMp3AudioEnd = 0;          // where that file's frames end
  std::int64_t fMapNextPos = -1;          // after a seek by the map: the packet expected next
  std::int64_t fMapNextNumber = 0;
  bool fByteSeeked = false;
  bool fSkipUntimed = false;  // after a jump into a FLAC frame: its rest comes without a timestamp
  bool fOpening = false;
  std::int64_t fFirstPacketPts = 0;
  std::int64_t fStartSkip = 0;
  std::int64_t fFirstFrameTimestamp = 0;     // packets come after a byte seek: timestamps from the index

  std::vector<float> fPending;  // decoded frames not yet delivered
  int fPendingOffset = 0;       // in frames
  int fPendingFrames = 0;
  std::int64_t fPendingStart = 0; // timeline frame of fPending's first frame
  bool fPendingKnown = true;      // fPendingStart is known (timestamped, or counted from a known frame)
  std::int64_t fNextFrame = 0;    // timeline frame of the next frame Read delivers
  std::int64_t fDecodedEnd = -1;  // timeline frame after the last decoded frame, -1 when unknown
  bool fInputEnded = false;
  bool fDecoderDrained = false;
  bool fBroken = false;  // a failed seek could not even return: nothing more is delivered
  std::int64_t fOpenedSize = -1;    // the source's size when it was opened
  std::int64_t fDataStart = 0;      // byte position of the first packet
  std::int64_t fBytesPerFrame = 0;  // PCM: bytes of one frame in the file
  bool fPlainPcm = false;           // a plain WAV file read without FFmpeg
  std::vector<std::int16_t> fPlainSamples;
};
