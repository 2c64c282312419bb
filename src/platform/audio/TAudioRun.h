#pragma once

#include <cstdint>

// What one step of reading a channel's source gave: Frames contiguous frames of the channel's
// timeline from Start (after a seek or a loop a new run begins), or none because the source ended,
// has nothing for now (a stall), or its next frame does not follow on the one expected (a jump the
// reader asked to stop before).
struct TAudioRun {
  int Frames = 0;
  std::int64_t Start = 0;
  std::uint64_t Seeks = 0;  // the source's seek count when the run was read: a new count starts a new run
  bool Ended = false;
  bool Jump = false;
  bool Landing = false;  // nothing taken: a seek's first run waits to be switched to
};
