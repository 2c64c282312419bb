/*
 * Parses the text commands that screen objects share and applies the font ones. MatchTextCommand
 * turns a command line into a kind and an argument; the caller hands that match to
 * ApplyFontCommand and deals with text and background itself when it returns false.
 */
#include "modules/CoreGUI/ScreenObjects/TextCommands.h"

#include "Classes/Base/ColorText.h"

#include <QRegularExpression>

#include <array>
#include <utility>

namespace {

using TTextCommandPattern = std::pair<TTextCommand, QRegularExpression>;

// The patterns are compiled once, on the first call. They are case-sensitive and anchored only at
// the start, so "FONTSIZE 12pt" still matches, with the argument 12.
const std::array<TTextCommandPattern, 6>& TextCommandPatterns() {
  static const std::array<TTextCommandPattern, 6> patterns = {{
      {tcText, QRegularExpression(QStringLiteral("^TEXT\\s+(.*)"))},
      {tcBackgroundColor, QRegularExpression(QStringLiteral("^BACKGROUNDCOLOR\\s+(#[0-9a-fA-F]{6})"))},
      {tcFontName, QRegularExpression(QStringLiteral("^FONTNAME\\s+(.*)"))},
      {tcFontSize, QRegularExpression(QStringLiteral("^FONTSIZE\\s+(\\d+)"))},
      {tcFontStyle, QRegularExpression(QStringLiteral("^FONTSTYLE\\s+(\\d+)"))},
      {tcFontColor, QRegularExpression(QStringLiteral("^FONTCOLOR\\s+(#[0-9a-fA-F]{6})"))}}};
  return patterns;
}

}  // namespace

QString TextCommandText(const QString& iArgument) {
  return iArgument == QLatin1String("\"\"") ? QString() : iArgument;
}

std::optional<TTextCommandMatch> MatchTextCommand(const QString& iCommand) {
  for (const auto& [command, pattern] : TextCommandPatterns()) {
    const QRegularExpressionMatch match = pattern.match(iCommand);
    if (!match.hasMatch()) continue;
    const QString argument = match.captured(1);
    return TTextCommandMatch{command, command == tcText ? TextCommandText(argument) : argument};
  }
  return std::nullopt;
}

bool ApplyFontCommand(const TTextCommandMatch& iMatch, TFontSettings& ioFont) {
  switch (iMatch.Command) {
    case tcFontName:
      ioFont.Name = iMatch.Argument;
      return true;
    case tcFontSize:
      // The pattern lets only digits through; a number too large for int becomes 0.
      ioFont.Size = iMatch.Argument.toInt();
      return true;
    case tcFontStyle:
      ioFont.Style = iMatch.Argument.toInt();
      return true;
    case tcFontColor:
      // The present colour is the fallback, so text that cannot be converted changes nothing.
      ioFont.Color = StrToColorDef(iMatch.Argument, ioFont.Color);
      return true;
    case tcText:
    case tcBackgroundColor:
      break;
  }
  return false;
}
