#pragma once

#include "Classes/Base/Exception.h"

// A section name, key or value that the INI format cannot hold as it stands (a line break, a key
// with "=" or starting with ";" or "[", blanks at either end of a name).
class EIniFileError : public Exception {
public:
  using Exception::Exception;
};
