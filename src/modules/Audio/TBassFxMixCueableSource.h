#pragma once

#include "modules/Audio/TBassMixCueableSource.h"

// A mixer cueable source whose tempo and pitch can change: a tempo stage sits at the end of its
// decoding channel (sources of more than two channels play without one). Positions, syncs and
// envelopes stay in the file's frames at any tempo.
class TBassFxMixCueableSource : public TBassMixCueableSource {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBassMixCueableSource::TBassMixCueableSource;

protected:
  void ChannelCreated() override;
  void DoSetTempo(float iValue) override;
  void DoSetPitch(float iValue) override;
};
