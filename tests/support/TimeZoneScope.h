#pragma once

#include <QByteArray>

#include <cstdlib>
#include <ctime>

// Installs a time zone for the C library's rules (TZ) for the scope's life. The tests' main sets TZ
// before any thread starts, so that changing it here never adds to the environment while another
// thread reads it.
class TTimeZoneScope {
public:
  explicit TTimeZoneScope(const char* iZone) {
    if (const char* previous = std::getenv("TZ")) fPrevious = previous;
    setenv("TZ", iZone, 1);
    tzset();
  }
  ~TTimeZoneScope() {
    if (fPrevious.isEmpty())
      unsetenv("TZ");
    else
      setenv("TZ", fPrevious.constData(), 1);
    tzset();
  }
  TTimeZoneScope(const TTimeZoneScope&) = delete;
  TTimeZoneScope& operator=(const TTimeZoneScope&) = delete;

private:
  QByteArray fPrevious;
};
