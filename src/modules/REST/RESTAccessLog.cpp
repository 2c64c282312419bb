/*
 * Turns one served request into a single log line in the layout web servers commonly use, with the
 * fields that come as text cleaned first.
 */
#include "modules/REST/RESTAccessLog.h"

#include <cstdlib>

namespace {

constexpr const char* kAccessLogMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QString WithoutControlCharacters(QString iText) {
  for (QChar& c : iText)
    if (c.category() == QChar::Other_Control) c = QLatin1Char('?');
  return iText;
}

}  // namespace

QString FormatAccessLogLine(const TRESTAccessLogEntry& iEntry) {
  const TDateTimeParts time = DecodeDateTime(iEntry.Time);
  // The sign is printed separately, so the offset is split as a positive number: -12600 seconds
  // give 210 minutes and print as -0330.
  const int offsetMinutes = std::abs(iEntry.UTCOffsetSeconds) / 60;
  return QString::asprintf("%s - \"%s\" [%.2d/%s/%d:%.2d:%.2d:%.2d %s%.2d%.2d] \"%s\" %d - \"-\" \"%s\"",
                           qUtf8Printable(WithoutControlCharacters(iEntry.RemoteIP)),
                           qUtf8Printable(WithoutControlCharacters(iEntry.UserName)), time.Day,
                           kAccessLogMonths[time.Month - 1], time.Year, time.Hour, time.Minute, time.Second,
                           iEntry.UTCOffsetSeconds < 0 ? "-" : "+", offsetMinutes / 60, offsetMinutes % 60,
                           qUtf8Printable(WithoutControlCharacters(iEntry.RequestLine)), iEntry.Status,
                           qUtf8Printable(WithoutControlCharacters(iEntry.UserAgent)));
}
