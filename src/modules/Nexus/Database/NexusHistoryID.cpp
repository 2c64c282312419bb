/*
 * Writes and reads the reference between a playlist item and a plan element; both functions must
 * keep one layout.
 */
#include "modules/Nexus/Database/NexusHistoryID.h"

#include "Classes/Base/TimeText.h"

#include <QRegularExpression>

QString FormatNexusHistoryID(const QString& iStation, TDateTime iHourStart, const QString& iHistoryID) {
  return iStation + u'/' + DateTimeToISO(iHourStart) + u'/' + iHistoryID;
}

bool ParseNexusHistoryID(const QString& iText, const QString& iStation, TDateTime& oHourStart,
                         QString& oHistoryID) {
  // ASCII digits only, as the server writes them ("\d" would take the digits of every script).
  static const QRegularExpression pattern(
      QStringLiteral(R"(^(.*)/([0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2})/([0-9]+)$)"),
      QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch match = pattern.match(iText);
  // The station may itself contain "/": the greedy first group gives "A/B" for
  // "A/B/2024-05-01T10:00:00/17". On false both outputs stay untouched.
  if (!match.hasMatch() || match.captured(1) != iStation) return false;
  oHourStart = ISOToDateTime(match.captured(2), 0);
  oHistoryID = match.captured(3);
  return true;
}
