#pragma once

#include "platform/audio/TMp3FrameHeader.h"
#include "platform/audio/TMp3FrameIndexer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class TAudioByteSource;

// Where the frames of an MP3 stream lie, so that a seek finds its frame without FFmpeg reading
// every packet up to it (FFmpeg's own MP3 seeking does, from the last packet it has seen; its
// table-of-contents seeking lands up to 1/256 of the file away from the target). At a constant bit
// rate a frame's place is computed: frames pad themselves to keep the average, so frame k starts
// within a byte of k average frames; the header found there, and the one after it, confirm it.
// Otherwise the frame headers are walked once up to where a seek needs them (headers only, no
// decoding), keeping the place of every 8th frame.
//
// Not thread-safe: the decoder that owns it serialises the calls.
class TMp3SeekMap {
public:
  struct TFrame {
    std::int64_t BytePos = 0;
    std::int64_t Number = 0;  // 0: the first audio frame
  };

  // A map of the stream whose first audio frame starts at iFirstFrame and whose audio ends at
  // iAudioEnd (before the tags at the end); nullptr when no layer III header is there. With
  // iMayBeConstant (a CBR "Info" header, or none at all) the bit rate is checked for being
  // constant at the end and in the middle of the audio.
  static std::unique_ptr<TMp3SeekMap> Create(TAudioByteSource& iSource, std::int64_t iFirstFrame,
                                             std::int64_t iAudioEnd, bool iMayBeConstant);

  // The frame numbered iNumber or, while walking, the nearest placed one before it; nothing when
  // the stream does not reach it or is damaged before it.
  std::optional<TFrame> FrameAtOrBefore(std::int64_t iNumber);
  // The stream's frames at a constant bit rate; -1 when the bit rate is not constant.
  std::int64_t ConstantFrameCount() const { return fConstantFrames; }
  // The frames that lie whole before the end of the audio (the part of a frame left at the end of a
  // file cut short would decode as noise), computed at a constant bit rate, else counted by walking
  // all of them; -1 when damage or something that is no frame ends the walk before the end.
  std::int64_t WholeFrames();
  int SamplesPerFrame() const { return fFirst.SamplesPerFrame; }
  // Whether seeks still walk the frame headers (a stream not at a constant bit rate whose walk has
  // not reached its end).
  bool Walks() const { return fConstantFrames < 0 && !fWalkEnded; }
  // Walks every frame and tells where they lie.
  TMp3FrameIndex WalkAll();
  // Takes the places of every frame from a walk of the same stream made elsewhere (in the
  // background): no seek walks from then on.
  void Adopt(const TMp3FrameIndex& iIndex);

private:
  TMp3SeekMap(TAudioByteSource& iSource, std::int64_t iFirstFrame, std::int64_t iAudioEnd,
              const TMp3FrameHeader& iFirst)
      : fSource(iSource),
        fFirstFrame(iFirstFrame),
        fAudioEnd(iAudioEnd),
        fFirst(iFirst),
        fWalkPos(iFirstFrame) {}

  bool IsFrameOfStream(std::int64_t iPos, bool iConstant);
  std::optional<std::int64_t> ConstantFrame(std::int64_t iNumber);
  std::int64_t CountConstantFrames();
  void WalkTo(std::int64_t iNumber);
  const std::uint8_t* WalkBytes(std::int64_t iPos);
  std::int64_t WalkedFileEnd() const;

  TAudioByteSource& fSource;
  std::int64_t fFirstFrame;
  std::int64_t fAudioEnd;
  TMp3FrameHeader fFirst;
  std::int64_t fConstantFrames = -1;
  // The walk: the frame it reads next, and the places of frames 0, 8, 16 ... that it passed.
  std::int64_t fWalkPos;
  std::int64_t fWalkNumber = 0;
  bool fWalkEnded = false;
  bool fWalkReachedEnd = false;  // it ended with the file or at the tags after the audio, not at damage
  std::vector<std::int64_t> fCheckpoints;
  std::vector<std::uint8_t> fBlock;
  std::int64_t fBlockStart = 0;
};
