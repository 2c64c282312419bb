#pragma once

#include "Classes/Base/Exception.h"

// A misuse of an instance object: freeing one that is still referenced ("Invalid pointer
// operation."), creating an abstract class.
class EInstanceObjectError : public Exception {
public:
  using Exception::Exception;
};
