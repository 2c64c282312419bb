#pragma once

#include "Classes/Base/TDateTime.h"

#include <QString>

// One request as the access log records it.
struct TRESTAccessLogEntry {
  QString RemoteIP;
  // Empty when the request was not authenticated.
  QString UserName;
  // The local time at the end of the request and the local offset from UTC at that time.
  TDateTime Time = 0;
  int UTCOffsetSeconds = 0;
  QString RequestLine;
  int Status = 0;
  QString UserAgent;
};

// The access-log line: remote address, - "user" [dd/Mon/yyyy:hh:nn:ss +hhmm] "request line" status
// - "-" "user agent". The month abbreviation is English whatever the locale; control characters in
// the client's texts become "?", so a request cannot forge log lines.
QString FormatAccessLogLine(const TRESTAccessLogEntry& iEntry);
