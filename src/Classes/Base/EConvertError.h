#pragma once

#include "Classes/Base/Exception.h"

// A value could not be converted: a text that is not a number, fields that form no date.
class EConvertError : public Exception {
public:
  using Exception::Exception;
};
