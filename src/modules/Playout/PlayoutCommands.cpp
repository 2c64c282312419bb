/*
 * Builds the tables of text command forms, each form paired with a description for the user. In a
 * form, angle brackets mark an argument, braces enclose a choice and bars separate its
 * alternatives. The tables are split by what carries the commands out: playback control, player,
 * player panel or playlist view. Nothing here parses or executes a command, so a form and the code
 * that carries it out have to be changed together.
 */
#include "modules/Playout/PlayoutCommands.h"

#include "Classes/Formats/TrevalonTypes.h"

#include <QStringList>

namespace {

// The player command words ("START", "PFL ON/OFF" ...) as alternatives of a form.
QString PlayerCommandWords() {
  QStringList words;
  // Runs over consecutive enumeration values, from the one after pcNone up to and including
  // pcClose. A command inserted between them appears in the PLAYER and ALL PLAYERS forms by
  // itself; one placed after pcClose would be left out.
  for (int command = pcNone + 1; command <= pcClose; ++command)
    words << GetPlayerCommandName(static_cast<TPlayerCommand>(command));
  return CommandAlternatives(words);
}

}  // namespace

// LOAD, INSERT and APPEND carry a file argument here, while PlaylistViewCommands declares the same
// words without one for its file dialogs; the argument is what tells the two apart. ALL PLAYERS
// takes no numbers, since it addresses the players of every playlist.
TCommandDeclarations PlaybackControlCommands() {
  return {
      {QStringLiteral("AUTOMATION <playlist> {ON|OFF|ON/OFF}"), QStringLiteral("Switches the playlist's automation")},
      {QStringLiteral("AUTOMATION <playlist> {PLAY|NEXT|FORCENEXT|STOP|BREAK}"),
       QStringLiteral("Starts the next item, skips to it (FORCENEXT also while an item fades), stops, or stops "
                      "after the running item")},
      {QStringLiteral("PLAYLIST <playlist> NEXT"), QStringLiteral("Loads the next item into a free player")},
      {QStringLiteral("PLAYLIST <playlist> SWAP <player> <player>"), QStringLiteral("Swaps the items of two players")},
      {QStringLiteral("PLAYLIST <playlist> OPTION <option> {ON|OFF|ON/OFF}"),
       QStringLiteral("Switches an option of the playlist (an option's key, such as RepeatMode)")},
      {QStringLiteral("PLAYLIST <playlist> CHECK"),
       QStringLiteral("Checks every item of the playlist and logs the number of errors")},
      {QStringLiteral("PLAYLIST <playlist> LOAD <file>"), QStringLiteral("Replaces the playlist by a playlist file")},
      {QStringLiteral("PLAYLIST <playlist> INSERT <file>"),
       QStringLiteral("Inserts a playlist file's items before the next item")},
      {QStringLiteral("PLAYLIST <playlist> APPEND <file>"), QStringLiteral("Appends a playlist file's items")},
      {QStringLiteral("PLAYLIST <playlist> ADDFILE <file>"), QStringLiteral("Appends an audio file")},
      {QStringLiteral("PLAYLIST <playlist> INSERTFILE <file>"),
       QStringLiteral("Inserts an audio file before the next item")},
      {QStringLiteral("ALL PLAYERS ") + PlayerCommandWords(),
       QStringLiteral("Gives the command to every player of every playlist")},
  };
}

// The numbers are 1-based, so "PLAYER 1-2 VOLUME -6.5" sets the second player of the first
// playlist to -6.5 dB. VOLUME and OPTION have forms of their own because they take arguments,
// unlike the plain words from PlayerCommandWords.
TCommandDeclarations PlayerCommands() {
  return {
      {QStringLiteral("PLAYER <playlist>-<player> ") + PlayerCommandWords(), QStringLiteral("Controls one player")},
      {QStringLiteral("PLAYER <playlist>-<player> VOLUME <volume>"),
       QStringLiteral("Sets the player's volume: dB (-6.5), percent (80%, +10%, -10%) or a fader position "
                      "(64/127, with /dB/min/max or /%)")},
      {QStringLiteral("PLAYER <playlist>-<player> OPTION <option> {ON|OFF|ON/OFF}"),
       QStringLiteral("Switches an option of the player (an option's key, such as AutoLoad)")},
  };
}

// These share the "PLAYER <playlist>-<player>" prefix with PlayerCommands, so the word after the
// numbers tells the forms apart: OPTION reaches the player itself, GUIOPTION only the display of
// its panel.
TCommandDeclarations PlayerPanelCommands() {
  return {
      {QStringLiteral("PLAYER <playlist>-<player> GUIOPTION <option> {ON|OFF|ON/OFF}"),
       QStringLiteral("Switches a display option of the player's panel (an option's key, such as ShowRamp)")},
      {QStringLiteral("PLAYER <playlist>-<player> PROGRESSBAR <option> {ON|OFF|ON/OFF}"),
       QStringLiteral("Switches an option of the panel's progress bar")},
      {QStringLiteral("PLAYER <playlist>-<player> EXTRAPFL {ON|OFF|ON/OFF}"),
       QStringLiteral("Opens the loaded item's properties for pre-listening, where the edition has it")},
  };
}

// Most of these act on what is focused or selected in the view, so the same text can hit different
// items from one moment to the next. The two are not the same target, even within one form: EDIT
// opens the focused item, while DELETE removes the selected ones. The last form begins with PLAYER
// but belongs here, because the item it loads is the one focused in the view.
TCommandDeclarations PlaylistViewCommands() {
  return {
      {QStringLiteral("PLAYLIST <playlist> {MOVE UP|MOVE DOWN|MOVE NEXT}"),
       QStringLiteral("Moves the focused item of the playlist's view one place up or down, or to where the next item is")},
      {QStringLiteral("PLAYLIST <playlist> {CURSOR UP|CURSOR DOWN}"),
       QStringLiteral("Moves the focus of the playlist's view to the row above or below")},
      {QStringLiteral("PLAYLIST <playlist> {EDIT|DELETE}"),
       QStringLiteral("Opens the focused item's properties, or deletes the selected items")},
      {QStringLiteral("PLAYLIST <playlist> {MARKASPLAYED|RECYCLE|RECYCLE ALL}"),
       QStringLiteral("Marks the selected items as skipped or as still to play, or every item as still to play")},
      {QStringLiteral("PLAYLIST <playlist> {SKIPTOHERE|RECYCLEFROMHERE}"),
       QStringLiteral("Skips to the first selected item, or marks it and the items after it as still to play")},
      {QStringLiteral("PLAYLIST <playlist> {LOAD|INSERT|APPEND|SAVE}"),
       QStringLiteral("Opens the file dialog that loads, inserts, appends or saves a playlist file; only while the main window is active")},
      {QStringLiteral("PLAYLIST <playlist> EXTRAPFL {ON|OFF|ON/OFF}"),
       QStringLiteral("Opens the focused item's properties for pre-listening, where the edition has it")},
      {QStringLiteral("PLAYLIST <playlist> {LINK|UNLINK|LINK/UNLINK}"),
       QStringLiteral("Links the selected items to the items after them, unlinks them, or switches each")},
      {QStringLiteral("PLAYLIST <playlist> HOOKSTOCARTWALL"),
       QStringLiteral("Puts hooks of the selected items on the cartwall")},
      {QStringLiteral("PLAYLIST <playlist> GUIOPTION <option> {ON|OFF|ON/OFF}"),
       QStringLiteral("Switches a display option of the playlist's view (an option's key, such as ScrollIntoView)")},
      {QStringLiteral("PLAYLIST <playlist> PROGRESSBAR <option> {ON|OFF|ON/OFF}"),
       QStringLiteral("Switches an option of the view's progress bars")},
      {QStringLiteral("PLAYLIST <playlist> MIXEDITOR {SELECTION|PREVIOUS|NEXT}"),
       QStringLiteral("Opens the mix editor on the selected items, or on the focused item and the one before or after it")},
      {QStringLiteral("PLAYER <playlist>-<player> LOAD"),
       QStringLiteral("Loads the focused item of the playlist's view into the player")},
  };
}
