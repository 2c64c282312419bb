#pragma once

// The scheduling a decoder thread got: decoder threads read ahead of the mixing threads, so a
// machine busy with ordinary work must not keep them from the processor, or a playing source runs
// dry while the device plays on.
enum TAudioDecoderPriority : int {
  adpNotStarted,  // no decoder thread has started yet
  adpNormal,      // both requests were refused: it competes with ordinary work
  adpAboveNormal, // a nice level above ordinary work (CAP_SYS_NICE or an RLIMIT_NICE)
  adpRealtime     // SCHED_RR at the lowest real-time priority, below the mixing threads
};

// Raises the calling decoder thread above ordinary work where the system allows it: a nice level
// of -10 first (ordinary work cannot starve it, and it can starve nothing), else SCHED_RR at
// priority 1 (an rtprio limit grants that; the mixing and device threads stay above it). Records
// the outcome for DecoderThreadPriority.
TAudioDecoderPriority RaiseDecoderThreadPriority();
// While the calling decoder thread decodes beyond what its reader needs soon (a mixdown's next item,
// far ahead), it gives way to ordinary work (a nice level of 5, never real-time): on a machine with
// a core to spare it takes what is left of it, and it never slows the threads the mix waits for,
// the playing items' decoders, the mix itself and the file's writer. iAhead false: raised again.
void SetDecoderThreadWorkingAhead(bool iAhead);
// What the last decoder thread got. Any thread.
TAudioDecoderPriority DecoderThreadPriority();
