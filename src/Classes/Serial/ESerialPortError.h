#pragma once

#include "Classes/Base/Exception.h"

// A serial port that cannot be named, opened or written.
class ESerialPortError : public Exception {
public:
  using Exception::Exception;
};
