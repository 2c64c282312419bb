#include "platform/audio/mixer/TChannelMixSource.h"

TChannelMixSource::TChannelMixSource(Ref<TAudioChannel> iChannel) : fChannel(std::move(iChannel)) {
  fChannel->AttachRealtimeReader();
}

TChannelMixSource::~TChannelMixSource() {
  fChannel->DetachRealtimeReader();
}

// [audio thread]
void TChannelMixSource::PrepareRead() {
  fChannel->SettleWaitingSeek();
}

// [audio thread]
int TChannelMixSource::Read(float* oFrames, int iFrames) {
  const int got = fChannel->TryRead(oFrames, iFrames, true);
  // Another thread reading the channel right now counts as a stall of this block.
  fStalled = got < 0 || (got < iFrames && fChannel->IsStalled());
  return got < 0 ? 0 : got;
}
