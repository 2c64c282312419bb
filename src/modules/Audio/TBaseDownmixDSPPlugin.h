#pragma once

#include "modules/Audio/TBaseBassDSPPlugin.h"

#include <array>

// Remaps and mixes the channels of the attached channel with the layer's mix effect: for every
// output channel a mask of the input channels summed into it (bit k - 1 = input k). The routing
// is its only setting; a routing set while nothing is installed reaches the effect when it is.
class TBaseDownmixDSPPlugin : public TBaseBassDSPPlugin,
                              public virtual IBassStreamDSPPlugin,
                              public virtual IBassFileDSPPlugin {
public:
  using TInternalDownmixMatrix = std::array<std::uint32_t, kDownmixChannels>;

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // The identity routing (output n takes input n).
  explicit TBaseDownmixDSPPlugin(const Ref<IInstanceData>& iInstance);
  ~TBaseDownmixDSPPlugin() override;

  void Preprocess(TAudioHandle, const Ref<IProgressIndicator>&) override {}
  TInternalDownmixMatrix Masks() { return ReadLocked(fMatrix); }

protected:
  // Every pair of outputs (2k-1, 2k) takes the inputs of iPairInputs shifted to pair k.
  void SetPairRouting(std::uint32_t iPairInputs);
  void DoAttach() override;
  void DoDetach() override;
  void IncUpdateState() override;

  TInternalDownmixMatrix fMatrix{};

private:
  // Sends the masks to the installed effect; a refusal is logged, never raised.
  void ApplyMatrix();
};
