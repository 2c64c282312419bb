#pragma once

#include "Classes/Base/Exception.h"

// A call to the operating system failed; the text is the system's message for the error.
class EOSError : public Exception {
public:
  EOSError(QString iMessage, int iErrorCode) : Exception(std::move(iMessage)), fErrorCode(iErrorCode) {}
  // The errno value.
  int ErrorCode() const noexcept { return fErrorCode; }

private:
  int fErrorCode;
};

// Raises EOSError for the errno value iError with the system's message for it.
[[noreturn]] void RaiseOSError(int iError);
