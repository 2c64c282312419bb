#pragma once

#include "Classes/Base/Exception.h"

// A failed call of the audio library layer; the message names the call and the reason.
class EBassAudio : public Exception {
public:
  using Exception::Exception;
};
