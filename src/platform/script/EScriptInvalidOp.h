#pragma once

#include "Classes/Base/Exception.h"

// A float operation without a result (an integer part of NaN, of an infinity, or beyond Int64);
// scripts see it as EInvalidOp.
class EScriptInvalidOp : public Exception {
public:
  using Exception::Exception;
};
