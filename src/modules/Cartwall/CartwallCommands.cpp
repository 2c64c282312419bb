/*
 * Describes the CARTWALL commands in two forms: declarations with placeholders and explanations,
 * and a flat list of concrete command texts. The two are built independently, so a new command may
 * need an entry in both.
 */
#include "modules/Cartwall/CartwallCommands.h"

#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Instance/CommandListTools.h"

// Each entry pairs a syntax with its description. In the syntax, braces enclose alternatives
// separated by bars, and angle brackets stand for a value the caller supplies.
TCommandDeclarations CartwallCommands() {
  return {
      {QStringLiteral("CARTWALL MODE {ON AIR|OFF AIR|PFL}"),
       QStringLiteral("Switches where every cart plays: on air, nowhere, or in pre-fade listening")},
      {QStringLiteral("CARTWALL MODE {ON AIR|OFF AIR|PFL} IF {ON AIR|OFF AIR|PFL}"),
       QStringLiteral("Switches the carts' mode only when it is the mode after IF")},
      {QStringLiteral("CARTWALL NEXT"),
       QStringLiteral("Ends the current cart of the page's sequence and starts the next one")},
      {QStringLiteral("CARTWALL {STOP|FADEOUT} ALL"), QStringLiteral("Stops or fades out every cart of every page")},
      {QStringLiteral("CARTWALL {NEXT|PREVIOUS} PAGE"), QStringLiteral("Shows the next or the previous page")},
      {QStringLiteral("CARTWALL <cart> LOAD <file>"),
       QStringLiteral("Puts an audio file into the cart of that number on the page shown; a cart that plays or "
                      "fades out keeps its item, so nothing is cut off on air (the log says why)")},
      {QStringLiteral("CARTWALL <cart> <command>"),
       QStringLiteral("Gives the cart of that number on the page shown a cart command: CLICK, START, PAUSE, STOP, "
                      "FADEOUT, START/PAUSE, PAUSE/STOP, START/PAUSE/STOP, START/STOP, START/FADEOUT, RESET, "
                      "VOLUME <volume>, CLOSE, SELECT, DESELECT or SELECT/DESELECT; CLOSE leaves a cart that plays or "
                      "fades out (the log says why)")},
      {QStringLiteral("CARTWALL {ALL|SELECTED} <command>"),
       QStringLiteral("Gives every cart, or every selected cart, of the page shown a cart command")},
      {QStringLiteral("CARTWALL COLUMN <number> <command>"),
       QStringLiteral("Gives the selected carts of a column (1 to 9) of the page shown a cart command; STOP "
                      "reaches every cart of the column")},
      {QStringLiteral("CARTWALL <cart> EXTRAPFL {ON|OFF|ON/OFF}"),
       QStringLiteral("Opens the cart's item properties for pre-listening, where the edition has it")},
      {QStringLiteral("CARTWALL SELECTED EXTRAPFL {ON|OFF|ON/OFF}"),
       QStringLiteral("Opens the item properties of every selected cart for pre-listening, where the edition has it")},
  };
}

Ref<IStrings> CartwallCommandList() {
  // The list leaves out the commands that need a cart number, a column or a file name, since those
  // have no fixed text. The order of the Add calls is the order of the entries.
  const Ref<IStrings> list = MakeRef<TStringsAdapter>();
  // Three modes alone, followed by 3 * 2 = 6 pairs; a mode paired with itself is left out because
  // such a switch would change nothing.
  for (const char* mode : {"ON AIR", "OFF AIR", "PFL"}) list->Add(QStringLiteral("CARTWALL MODE ") + QLatin1String(mode));
  // Every ordered pair of two modes.
  for (const char* command : {"ON AIR IF OFF AIR", "ON AIR IF PFL", "OFF AIR IF ON AIR", "OFF AIR IF PFL",
                              "PFL IF OFF AIR", "PFL IF ON AIR"})
    list->Add(QStringLiteral("CARTWALL MODE ") + QLatin1String(command));
  // These commands name no cart and are written out by hand, unlike the cart commands below.
  for (const char* command : {"NEXT", "STOP ALL", "FADEOUT ALL", "NEXT PAGE", "PREVIOUS PAGE"})
    list->Add(QStringLiteral("CARTWALL ") + QLatin1String(command));
  // Walks the enumeration by ordinal from 0 to Count() - 1, so a member added to
  // TCartwallItemCommand appears here by itself, while the declarations above have to be extended
  // by hand.
  for (int command = 0; command < TEnum<TCartwallItemCommand>::Count(); ++command) {
    const QString word = GetCartwallItemCommandName(TEnum<TCartwallItemCommand>::FromOrd(command));
    // Both targets of a command stand next to each other, ALL before SELECTED.
    list->Add(QStringLiteral("CARTWALL ALL ") + word);
    list->Add(QStringLiteral("CARTWALL SELECTED ") + word);
  }
  // Only SELECTED is offered, as the declarations have no ALL form of EXTRAPFL.
  AddCommandVariants(list, QStringLiteral("CARTWALL SELECTED EXTRAPFL"), {"ON", "OFF", "ON/OFF"});
  return list;
}
