#pragma once

#include "Classes/Base/Exception.h"

// A device could not be enumerated, opened or started; the text names the back end and the call.
class EAudioDevice : public Exception {
public:
  using Exception::Exception;
};
