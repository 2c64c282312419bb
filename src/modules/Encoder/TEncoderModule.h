#pragma once

#include "modules/Encoder/IEncoderModule.h"
#include "Classes/Instance/TModule.h"

class TBassStreamingEncoder;

// The encoder module: declares the encoder's logical devices (the local output "Encoder" and the
// live inputs "Encoder_Mic", "_Line", "_Aux"), creates the instance's streaming encoder when the
// instance has audio, lends the encoder's player-side inputs to players as playback devices (one
// for all regions, and one per extra region) and its master taps to recorders as record devices,
// and offers the encoder's REST endpoints.
class TEncoderModule : public TModule, public virtual IEncoderModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
  ~TEncoderModule() override;

  void Initialize() override;
  // Takes the encoder's devices out of the instance's lists and lets the encoder go.
  void Finalize() override;
  Ref<IBassStreamingEncoder> GetEncoder() override;
  // The encoder's commands for the command pickers (the per-connection ones are not listed).
  Ref<IStrings> GetCommandList() override;

private:
  void DeclareLogicalDevices();
  void AddPhysicalDevices();

  Ref<TBassStreamingEncoder> fEncoder;
};
