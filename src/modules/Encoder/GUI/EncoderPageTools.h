#pragma once

#include "Classes/Base/Ref.h"

class IBassStreamingEncoder;
class IInstanceData;

// The instance's streaming encoder for the encoder's windows; raises "Encoder not available" when
// the instance has none (no encoder module, or an instance without audio).
Ref<IBassStreamingEncoder> InstanceEncoder(const Ref<IInstanceData>& iInstance);
