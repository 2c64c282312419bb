#pragma once

#include "modules/Audio/ICustomDownmixDSPPlugin.h"
#include "modules/Audio/TBaseDownmixDSPPlugin.h"

// The downmix whose 30 × 30 routing the user sets; stored as one integer mask per output under
// "Channel1" … "Channel30". Until configured it routes every channel to itself.
class TCustomDownmixDSPPlugin : public TBaseDownmixDSPPlugin, public virtual ICustomDownmixDSPPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TCustomDownmixDSPPlugin(const Ref<IInstanceData>& iInstance);

  TDownmixMatrix GetMatrix() override;
  void SetMatrix(const TDownmixMatrix& iValue) override;

protected:
  void SaveToConfigValues(const Ref<IConfigValues>& oValues) override;
  // ERangeError for a negative mask; the outputs read before it keep their new masks.
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;
};
