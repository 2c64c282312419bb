#pragma once

#include "Classes/Formats/IConfigValues.h"

#include <QString>

#include <optional>

// The text commands screen objects share, in the order they are tried: TEXT <text> (two double
// quotes for an empty text), BACKGROUNDCOLOR #RRGGBB, FONTNAME <name>, FONTSIZE <points>,
// FONTSTYLE <bits>, FONTCOLOR #RRGGBB.
enum TTextCommand { tcText, tcBackgroundColor, tcFontName, tcFontSize, tcFontStyle, tcFontColor };

struct TTextCommandMatch {
  TTextCommand Command;
  // The text of TEXT (already emptied for two double quotes), or the other commands' argument.
  QString Argument;
};

// The text of a TEXT command's argument: two double quotes stand for the empty text.
QString TextCommandText(const QString& iArgument);
// The first pattern the command matches; none when it matches none.
std::optional<TTextCommandMatch> MatchTextCommand(const QString& iCommand);
// Applies a FONT… command to the font; false for TEXT and BACKGROUNDCOLOR.
bool ApplyFontCommand(const TTextCommandMatch& iMatch, TFontSettings& ioFont);
