#include "modules/Playout/PlayoutCommands.h"

#include "Classes/Formats/TrevalonTypes.h"

#include <QStringList>

namespace {

// The player command words ("START", "PFL ON/OFF" ...) as alternatives of a form.
QString PlayerCommandWords() {
  QStringList words;
  for (int command = pcNone + 1; command <= pcClose; ++command)
    words << GetPlayerCommandName(static_cast<TPlayerCommand>(command));
  return CommandAlternatives(words);
}

}  // namespace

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
