#pragma once

#include "Classes/Base/Exception.h"

// A library item that a lookup did not find ("External ID %s not found").
class EInvalidItem : public Exception {
public:
  using Exception::Exception;
};
