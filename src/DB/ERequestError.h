#pragma once

#include "Classes/Base/Exception.h"

// A library request that failed for another reason than rights or a missing object.
class ERequestError : public Exception {
public:
  using Exception::Exception;
};
