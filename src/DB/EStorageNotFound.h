#pragma once

#include "Classes/Base/Exception.h"

// An item refused because its file lies in none of the library's storages; the message is the file
// name, so that a caller can say which file the library cannot share.
class EStorageNotFound : public Exception {
public:
  using Exception::Exception;
};
