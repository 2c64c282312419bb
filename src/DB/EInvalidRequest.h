#pragma once

#include "Classes/Base/Exception.h"

// A database request that cannot be carried out as asked (a storage still in use, a folder moved
// below itself); the message is for the user.
class EInvalidRequest : public Exception {
public:
  using Exception::Exception;
};
