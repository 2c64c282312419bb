#pragma once

#include "Classes/Base/Exception.h"

// An action that cannot run where it was started: no playout instance, no such playlist.
class EActionError : public Exception {
public:
  using Exception::Exception;
};
