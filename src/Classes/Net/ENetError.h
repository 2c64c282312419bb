#pragma once

#include "Classes/Base/Exception.h"

// A failed transfer: connection, name resolution, TLS or protocol trouble below HTTP. Carries the
// libcurl result code (0 when the failure did not come from libcurl) so callers can tell kinds apart.
class ENetError : public Exception {
public:
  explicit ENetError(QString iMessage, int iCurlCode = 0)
      : Exception(std::move(iMessage)), fCurlCode(iCurlCode) {}
  int CurlCode() const noexcept { return fCurlCode; }

private:
  int fCurlCode;
};

// No byte arrived (or could be sent) within the read time-out.
class ENetTimeout : public ENetError {
public:
  using ENetError::ENetError;
};

// The server answered with a status of 400 or above (after redirects and authentication).
class EHTTPProtocolError : public ENetError {
public:
  EHTTPProtocolError(QString iMessage, int iStatusCode)
      : ENetError(std::move(iMessage)), fStatusCode(iStatusCode) {}
  int StatusCode() const noexcept { return fStatusCode; }

private:
  int fStatusCode;
};

// The transfer was ended on purpose (a cancelled progress indicator). Callers treat it as a quiet
// end, not as a failure to report.
class ENetAborted : public ENetError {
public:
  using ENetError::ENetError;
};
