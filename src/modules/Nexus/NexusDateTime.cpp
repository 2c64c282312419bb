/*
 * Splits a date and time into calendar parts and writes each zero-padded, leaving out fractions of
 * a second.
 */
#include "modules/Nexus/NexusDateTime.h"

#include "Classes/Base/FormatText.h"

QString NexusDateTimeText(TDateTime iValue) {
  if (iValue == 0) return {};
  const TDateTimeParts parts = DecodeDateTime(iValue);
  return FormatText(QStringLiteral("%.04d-%.02d-%.02dT%.02d:%.02d:%.02d"),
                    {parts.Year, parts.Month, parts.Day, parts.Hour, parts.Minute, parts.Second});
}
