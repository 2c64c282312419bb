#pragma once

#include "TAllocationCounter.h"
#include "TAudioEngineTest.h"

#include <functional>

#if defined(TREVALON_ALLOCATION_COUNTER)
// Renders the no-audio mixer for iBlocks blocks of 256 frames on a thread of its own, counting its
// allocations and mutex locks (both expected to be none), while iControl (given a wait for a block
// number) works on the control side. The loop renders far ahead of real time, and on a loaded
// machine the sources' decoder threads fall behind it: the no-audio mixer then plays silence in
// their place while they stand still (once a source had not reached its Start Next, at 1.5 s, in
// the 23 s rendered, and the start that followed it had not begun). So afterwards, uncounted, it
// renders on, a block a millisecond, until iReached holds (at most a minute).
void RenderCountingAllocations(TBassNoAudioMixer& iNoAudio, const TRenderCapture& iCapture, int iBlocks,
                               const std::function<void(const std::function<void(int)>& iWaitFor)>& iControl,
                               const std::function<bool()>& iReached = {});
#endif
