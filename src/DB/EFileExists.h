#pragma once

#include "Classes/Base/Exception.h"

// An upload refused because the library has the file or the item already ("File already exists in
// database: %s (ID %s)").
class EFileExists : public Exception {
public:
  using Exception::Exception;
};
