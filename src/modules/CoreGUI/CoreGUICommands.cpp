/*
 * Builds the list of GUI text commands from the playout configuration. CoreGUICommandList creates
 * one string list and passes it to the helpers, each of which appends its own group, so the order
 * of the calls is the order of the result. Playlists and players count from 1 in the command text,
 * while the configuration's player counts are indexed from 0.
 */
#include "modules/CoreGUI/CoreGUICommands.h"

#include "GUI/MenuTools.h"

#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Formats/TrevalonGUITypes.h"
#include "Classes/Instance/CommandListTools.h"

namespace {

// The progress bar's options a command may switch; whether it hides itself is not one of them.
constexpr int kSwitchableProgressBarOptions = int(pboNearestRamp) + 1;

void AddEditorCommands(const Ref<IStrings>& ioList) {
  AddCommandVariants(ioList, QStringLiteral("CUEEDITOR"), {"ZOOM IN", "ZOOM OUT", "ZOOM OUT FULL"});
  AddCommandVariants(ioList, QStringLiteral("MIXEDITOR"),
                     {"ZOOM IN", "ZOOM OUT", "ZOOM OUT FULL", "PLAY", "PAUSE", "PREVIOUS", "NEXT", "REDO", "UNDO",
                      "CLOSE", "CANCEL"});
}

void AddPlayerCommands(const Ref<IStrings>& ioList, int iPlaylist, int iPlayer) {
  // Player 1 of playlist 2 gives "PLAYER 2-1", and its option commands go under "PLAYER 2-1
  // GUIOPTION" and "PLAYER 2-1 PROGRESSBAR".
  const QString player = QStringLiteral("PLAYER %1-%2").arg(iPlaylist).arg(iPlayer);
  AddCommandVariants(ioList, player, {"LOAD", "EXTRAPFL ON", "EXTRAPFL OFF", "EXTRAPFL ON/OFF"});
  AddSwitchCommands<TPlayerOption>(ioList, player + QStringLiteral(" GUIOPTION"));
  AddSwitchCommands<TProgressBarOption>(ioList, player + QStringLiteral(" PROGRESSBAR"), 0,
                                        kSwitchableProgressBarOptions);
}

void AddPlaylistCommands(const Ref<IStrings>& ioList, int iPlaylist, int iPlayerCount) {
  const QString playlist = QStringLiteral("PLAYLIST %1").arg(iPlaylist);
  AddCommandVariants(ioList, playlist,
                     {"LOAD", "INSERT", "APPEND", "SAVE", "LINK", "UNLINK", "LINK/UNLINK", "HOOKSTOCARTWALL",
                      "MIXEDITOR SELECTION", "MIXEDITOR PREVIOUS", "MIXEDITOR NEXT"});
  AddSwitchCommands<TPlaylistGUIOption>(ioList, playlist + QStringLiteral(" GUIOPTION"));
  AddSwitchCommands<TProgressBarOption>(ioList, playlist + QStringLiteral(" PROGRESSBAR"), 0,
                                        kSwitchableProgressBarOptions);
  // With a player count of 0 the playlist still gets its own commands, but none for players.
  for (int player = 1; player <= iPlayerCount; ++player) AddPlayerCommands(ioList, iPlaylist, player);
}

void AddBrowserCommands(const Ref<IStrings>& ioList) {
  QString command;
  for (int value = 0; value < TEnum<TBrowserCommand>::Count(); ++value)
    if (ListCommandToString(TEnum<TBrowserCommand>::FromOrd(value), command))
      ioList->Add(QStringLiteral("BROWSER ") + command);
}

}  // namespace

Ref<IStrings> CoreGUICommandList(const TPlayoutConfig& iConfig) {
  const Ref<IStrings> list = MakeRef<TStringsAdapter>();
  AddEditorCommands(list);
  for (int playlist = 1; playlist <= iConfig.PlaybackControlCount; ++playlist) {
    const std::size_t index = std::size_t(playlist - 1);
    // PlayerCount may be shorter than the number of playlists: with three playlists and counts for
    // two, playlist 3 has index 2, which is out of range, and is treated as having no players.
    AddPlaylistCommands(list, playlist, index < iConfig.PlayerCount.size() ? iConfig.PlayerCount[index] : 0);
  }
  AddBrowserCommands(list);
  return list;
}
