#pragma once

#include "Playlist/TBaseAudioSource.h"

// Silence without end: the source of an infinite silence item. It has no time line and never ends
// by itself; a fade-out ends it when its time has passed (a delayed message to its own queue,
// matched by an identifier, so that only the latest fade counts).
class TInfiniteSilenceAudioSource : public TBaseAudioSource {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseAudioSource::TBaseAudioSource;

protected:
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  // A duration whose milliseconds do not fit a 32-bit integer raises a range error.
  void DoFadeOut(TTimeValue iDuration) override;

private:
  int fFadeID = 0;
};
