/*
 * Keeps one error code per thread, which starts as aeOK.
 */
#include "platform/audio/TAudioLastError.h"

namespace {
thread_local TAudioError tAudioLastError = aeOK;
}

TAudioError AudioErrorGetCode() { return tAudioLastError; }

void SetAudioError(TAudioError iError) { tAudioLastError = iError; }
