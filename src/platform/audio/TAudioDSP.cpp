/*
 * Refuses parameter exchange for stages without a record and forwards blocks to user callbacks,
 * which get neither position nor rate.
 */
#include "platform/audio/TAudioDSP.h"

#include "platform/audio/TAudioLastError.h"

bool TAudioDSP::SetParameters(const void*) { return FailAudio(aeIllType); }

bool TAudioDSP::GetParameters(void*) { return FailAudio(aeIllType); }

// [audio thread]
void TAudioUserDSP::Process(float* ioFrames, int iFrames, int iChannels, std::int64_t, int) {
  fProc(Handle, Channel, ioFrames, iFrames, iChannels, fUser);
}
