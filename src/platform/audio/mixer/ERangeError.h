#pragma once

#include "Classes/Base/Exception.h"

// An index or size outside the range an audio routine accepts (matrix blocks, channel ranges).
class ERangeError : public Exception {
public:
  using Exception::Exception;
};
