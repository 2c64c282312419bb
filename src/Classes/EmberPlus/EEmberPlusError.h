#pragma once

#include "Classes/Base/Exception.h"

// Received Ember+ data that cannot be decoded: "EmberPlus error %d: %s" with one of the codes
// below and what was wrong.
class EEmberPlusError : public Exception {
public:
  enum TCode { ecFraming = 1, ecEncoding = 2, ecTooDeep = 3, ecTooLong = 4 };
  EEmberPlusError(TCode iCode, const QString& iMessage);
};
