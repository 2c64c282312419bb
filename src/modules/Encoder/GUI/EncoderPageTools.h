#pragma once

#include "Classes/Base/Ref.h"

#include <QString>

class IBassStreamingEncoder;
class IInstanceData;

// The instance's streaming encoder for the encoder's windows; raises iMissing (by default "Encoder
// not available") when the instance has none (no encoder module, or an instance without audio).
Ref<IBassStreamingEncoder> InstanceEncoder(const Ref<IInstanceData>& iInstance, const QString& iMissing = {});
