/*
 * Declares the patterns and help texts of the LAYOUT commands without carrying any of them out;
 * words in braces are alternatives, so the last entry covers four commands.
 */
#include "modules/LayoutSkin/LayoutCommands.h"

TCommandDeclarations LayoutCommands() {
  return {
      {QStringLiteral("LAYOUT SET <name> <number> <number> <number> <number>"),
       QStringLiteral("Puts an object of the designed layout (its name in the layout, such as Playlist0) at a left "
                      "and top edge with a width and height, until the program ends")},
      {QStringLiteral("LAYOUT MOVE <name> <number> <number>"),
       QStringLiteral("Moves an object of the designed layout to a left and top edge")},
      {QStringLiteral("LAYOUT RESIZE <name> <number> <number>"),
       QStringLiteral("Gives an object of the designed layout a width and height")},
      {QStringLiteral("LAYOUT {HIDE|SHOW|BRINGTOFRONT|SENDTOBACK} <name>"),
       QStringLiteral("Hides or shows an object of the designed layout, or lays it above or below the others")},
  };
}
