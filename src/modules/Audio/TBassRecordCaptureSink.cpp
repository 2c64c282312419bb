/*
 * Passes captured blocks on to the record channel pair that Prepare obtains, so Prepare has to
 * come before the first Push.
 */
#include "modules/Audio/TBassRecordCaptureSink.h"

void TBassRecordCaptureSink::Prepare(const TAudioFormat& iFormat) {
  fChannelPair = fPreparePipeline(iFormat);
  fChannelPair.RecordSink->Prepare(iFormat);
}

void TBassRecordCaptureSink::Push(const float* iFrames, int iFrameCount) noexcept {
  FeedRecordChannelPair(fChannelPair, iFrames, iFrameCount);
}

void TBassRecordCaptureSink::DeviceFailed(const char* iReason) noexcept {
  // Stored before the sink is told, so code reacting to the failure already finds the reason.
  fFailureReason.store(iReason, std::memory_order_release);
  // RecordSink is null until Prepare has run; an earlier failure leaves only the reason.
  if (fChannelPair.RecordSink) fChannelPair.RecordSink->DeviceFailed(iReason);
}
