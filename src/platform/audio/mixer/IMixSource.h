#pragma once

#include <cstdint>

// What a mixer, a splitter or a resampler pulls interleaved float frames from: decoding channels,
// push streams, split streams and mixers themselves. The puller owns the timing; a source only
// delivers what it has.
//
// Every source has a position in its own frames, and its position is what a mixer reports for it
// and what mixer syncs wait for. A run of frames that does not follow on the last one (a seek, a
// loop) is a jump; Read stops before a jump, so that a puller sees each run whole: it asks
// PrepareRead, Position and Jumps, then reads.
class IMixSource {
public:
  virtual ~IMixSource() = default;

  virtual int SampleRate() const = 0;
  virtual int Channels() const = 0;
  // [audio thread] Takes what waits for the reader (a seek asked for) before the next Read; a
  // source moves only here, never inside Read.
  virtual void PrepareRead() {}
  // [audio thread] Fills up to iFrames frames into oFrames and returns how many it filled. Fewer
  // frames mean the source ended (Ended()), has nothing for now (Stalled(): a push stream waiting
  // for data) or jumps (read on: Position() says where it continues).
  virtual int Read(float* oFrames, int iFrames) = 0;
  // [audio thread] True once the source has delivered its last frame.
  virtual bool Ended() const = 0;
  // [audio thread] The last short read was a stall, not an end or a jump.
  virtual bool Stalled() const { return false; }
  // [audio thread] The position of the next frame Read delivers, in the source's own frames.
  virtual std::int64_t Position() const = 0;
  // [audio thread] Jumps so far: a new count means a new run starts at Position().
  virtual std::uint64_t Jumps() const { return 0; }
  // [audio thread] Frames Read delivers until Position() reaches iPosition (at least 1 when it lies
  // ahead).
  virtual std::int64_t FramesTo(std::int64_t iPosition) const { return iPosition - Position(); }
  // [audio thread] Moves the source; false when it cannot.
  virtual bool Seek(std::int64_t) { return false; }
  // [control thread] The position as a control thread sees it: a seek asked for counts at once.
  virtual std::int64_t ControlPosition() const { return Position(); }
};
