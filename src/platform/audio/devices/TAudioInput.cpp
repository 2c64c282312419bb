/*
 * Runs one capture stream from a back end into a sink; the stream reference doubles as the running
 * state.
 */
#include "platform/audio/devices/TAudioInput.h"

TAudioInput::TAudioInput(Ref<IAudioBackend> iBackend, QString iEndpointID,
                         Ref<IAudioCaptureSink> iSink, TAudioFormat iFormat)
    : fBackend(std::move(iBackend)),
      fEndpointID(std::move(iEndpointID)),
      fSink(std::move(iSink)),
      fFormat(iFormat) {}

TAudioInput::~TAudioInput() { Stop(); }

void TAudioInput::Start() {
  if (fStream) return;
  // The back end prepares the sink with the format it really delivers before it starts.
  Ref<IAudioStream> stream =
      fBackend->OpenInput(fEndpointID, fFormat, kCapturePeriodMilliseconds, fSink);
  stream->Start();
  // Kept only once started: if opening or starting throws, fStream stays empty and Start can be
  // tried again.
  fStream = stream;
}

void TAudioInput::Stop() {
  if (!fStream) return;
  fStream->Stop();
  fStream.Reset();
}

// The requested format until a stream runs, then the stream's own.
TAudioFormat TAudioInput::Format() const { return fStream ? fStream->Format() : fFormat; }

int TAudioInput::PeriodFrames() const { return fStream ? fStream->PeriodFrames() : 0; }
