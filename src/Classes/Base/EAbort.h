#pragma once

#include "Classes/Base/Exception.h"

// An operation that its user cancelled ("Aborted"); callers end quietly instead of reporting it.
class EAbort : public Exception {
public:
  using Exception::Exception;
  EAbort() : Exception(QStringLiteral("Aborted")) {}
};
