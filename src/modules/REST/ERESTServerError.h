#pragma once

#include "Classes/Base/Exception.h"

// A REST server that cannot start: a port that cannot be bound, TLS files that cannot be used.
class ERESTServerError : public Exception {
public:
  using Exception::Exception;
};
