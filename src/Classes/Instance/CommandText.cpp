/*
 * Cuts a command text into single commands and recognises the pauses among them, each by a regular
 * expression.
 */
#include "Classes/Instance/CommandText.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/EConvertError.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/DataStructureTools.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Tools/TextTrim.h"

#include <limits>

QStringList SplitCommandText(const QString& iText) {
  QStringList result;
  const Ref<IStrings> pieces = RegExprSplit(QStringLiteral(";"), iText);
  for (int i = 0; i < pieces->GetCount(); ++i)
    if (QString piece = TrimSpaceAndControl(pieces->GetItem(i)); !piece.isEmpty()) result.append(piece);
  return result;
}

bool IsSleepCommand(const QString& iCommand, std::uint32_t& oMilliseconds) {
  Ref<IStrings> match;
  // The second group takes any tail, so a malformed pause reaches the throw below instead of
  // passing as another command.
  if (!RegExprMatchToStrings(QStringLiteral("^SLEEP (\\d+)(.*)$"), iCommand, match)) return false;
  const QString digits = match->GetItem(1);
  bool ok = false;
  const qlonglong value = digits.toLongLong(&ok);
  const QString rest = match->GetItem(2);
  // Digits too long for 64 bits clear ok; 2147483648 still converts and fails the range test.
  // "SLEEP 100 ms" raises too, as its tail starts with a blank.
  if (!ok || value > std::numeric_limits<std::int32_t>::max() || (!rest.isEmpty() && rest != u"ms"))
    throw EConvertError(FormatText(Translate("'%s' is not a valid integer value"), {digits + rest}));
  oMilliseconds = static_cast<std::uint32_t>(value);
  return true;
}
