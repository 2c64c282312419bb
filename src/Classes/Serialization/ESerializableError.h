#pragma once

#include "Classes/Base/Exception.h"

// A field key no field has, a class without the metadata an operation needs, a copy between
// unrelated objects.
class ESerializableError : public Exception {
public:
  using Exception::Exception;
};
