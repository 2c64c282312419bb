#pragma once

#include "Classes/Base/Exception.h"

// A library request that the user's rights refuse.
class EAccessDenied : public Exception {
public:
  using Exception::Exception;
};
