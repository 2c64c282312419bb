#pragma once

#include "Classes/Base/Exception.h"

// An index or value outside the range an operation accepts.
class ERangeError : public Exception {
public:
  using Exception::Exception;
};
