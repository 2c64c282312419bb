/*
 * Picks one number out of a cue text by pattern: key f in "c=1500&f=240000" captures 240000 and
 * gives 240.0 seconds. oSeconds is written only on success.
 */
#include "DB/Exchange/SAM4CueSeconds.h"

#include "Classes/Base/EConvertError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <QRegularExpression>

bool SAM4CueSeconds(const QString& iCueString, QChar iKey, double& oSeconds) {
  const QRegularExpression expression(QString(iKey) + QStringLiteral("=(\\d+)"));
  const QRegularExpressionMatch match = expression.match(iCueString);
  if (!match.hasMatch()) return false;
  // Digits alone can still fail to convert, namely above 2147483647.
  bool ok = false;
  const int milliseconds = match.captured(1).toInt(&ok);
  if (!ok)
    throw EConvertError(FormatText(Translate("'%s' is not a valid integer value"), {match.captured(1)}));
  oSeconds = milliseconds / 1000.0;
  return true;
}
