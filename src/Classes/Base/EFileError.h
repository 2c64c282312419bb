#pragma once

#include "Classes/Base/Exception.h"

// A file could not be read or written; the text names the file and gives the system's reason.
class EFileError : public Exception {
public:
  using Exception::Exception;
};
