#pragma once

#include "Classes/Objects/IUpdateObject.h"

#include <exception>
#include <utility>

// BeginUpdate ... EndUpdate for a scope. With a time-out the bracket may not open: check Owns().
// An error raised by the closing EndUpdate (a subclass's change handling) is not passed on when
// the scope is already left by another error.
class TUpdateGuard {
public:
  explicit TUpdateGuard(IUpdateObject& iObject) : fObject(iObject), fOwns(true) { fObject.BeginUpdate(); }
  TUpdateGuard(IUpdateObject& iObject, std::uint32_t iMilliseconds)
      : fObject(iObject), fOwns(iObject.BeginUpdateWithTimeout(iMilliseconds)) {}
  ~TUpdateGuard() noexcept(false) {
    if (!std::exchange(fOwns, false)) return;
    if (std::uncaught_exceptions() == fUncaught) {
      fObject.EndUpdate();
      return;
    }
    try {
      fObject.EndUpdate();
    } catch (...) {
    }
  }
  TUpdateGuard(const TUpdateGuard&) = delete;
  TUpdateGuard& operator=(const TUpdateGuard&) = delete;

  bool Owns() const { return fOwns; }
  // Closes the bracket early; the destructor then does nothing.
  void EndUpdate() {
    if (std::exchange(fOwns, false)) fObject.EndUpdate();
  }

private:
  IUpdateObject& fObject;
  bool fOwns;
  const int fUncaught = std::uncaught_exceptions();
};
