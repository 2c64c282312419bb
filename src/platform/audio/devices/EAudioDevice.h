#pragma once

#include "Classes/Base/Exception.h"

// A device could not be enumerated, opened or started; the text names the back end and the call.
class EAudioDevice : public Exception {
public:
  using Exception::Exception;
};

// The endpoint is not there at all (an ALSA plug-in PCM whose plug-in or server is missing), as
// opposed to one that is there but fails.
class EAudioDeviceMissing : public EAudioDevice {
public:
  using EAudioDevice::EAudioDevice;
};
