#pragma once

#include "Classes/Base/Exception.h"

// An integer result does not fit its type.
class EIntOverflow : public Exception {
public:
  using Exception::Exception;
};
