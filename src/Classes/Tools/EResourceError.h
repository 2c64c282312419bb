#pragma once

#include "Classes/Base/Exception.h"

// A resource the program should carry is missing.
class EResourceError : public Exception {
public:
  using Exception::Exception;
};
