#pragma once

#include "Classes/Base/Exception.h"

// A string or array a library routine would make beyond the engine's limits (TScriptLimits.h);
// scripts see it as EOutOfMemory.
class EScriptOutOfMemory : public Exception {
public:
  using Exception::Exception;
};
