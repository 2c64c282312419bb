/*
 * Formats a compile message as one line; Text goes in last, so percent signs in it stay literal.
 */
#include "platform/script/TScriptMessage.h"

QString TScriptMessage::ToText() const {
  const char* kind = Kind == mkHint ? "Hint" : Kind == mkWarning ? "Warning" : "Error";
  return QStringLiteral("[%1] %2(%3:%4): %5")
      .arg(QLatin1String(kind), FileName)
      .arg(Pos.Row)
      .arg(Pos.Col)
      .arg(Text);
}
