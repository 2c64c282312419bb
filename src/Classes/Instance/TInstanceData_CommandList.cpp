/*
 * Composes the texts of the commands an instance offers, sized by its playout configuration.
 * GetCommandList passes one new list through the helpers, which append the player, PFL, cartwall
 * and playlist commands, and then adds those of the loaded modules. Since the list is sorted at
 * the end, the order of the helpers does not shape the result.
 */
#include "Classes/Instance/TInstanceData.h"

#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/CommandListTools.h"
#include "Classes/Instance/IModule.h"

namespace {

// Numbers in the texts start at 1, while PlayerCount is indexed from 0 and needs an entry for each
// playback control. Two controls with 3 and 1 players give PLAYER 1-1 to 1-3 and PLAYER 2-1.
void AddPlayerCommands(const Ref<IStrings>& ioList, const TPlayoutConfig& iConfig) {
  for (int p = 1; p <= iConfig.PlaybackControlCount; ++p)
    for (int n = 1; n <= iConfig.PlayerCount[static_cast<std::size_t>(p - 1)]; ++n) {
      const QString player = QStringLiteral("PLAYER %1-%2").arg(p).arg(n);
      // Starts at pcStart, so a value ordered before it would get no command.
      for (int command = pcStart; command < TEnum<TPlayerCommand>::Count(); ++command)
        ioList->Add(player + QLatin1Char(' ') +
                    GetPlayerCommandName(TEnum<TPlayerCommand>::FromOrd(command)));
      ioList->Add(player + QStringLiteral(" VOLUME"));
      AddSwitchCommands<TPlayerControlOption>(ioList, player + QStringLiteral(" OPTION"));
    }
  ioList->Add(QStringLiteral("ALL PLAYERS START"));
  ioList->Add(QStringLiteral("ALL PLAYERS STOP"));
  for (int p = 1; p <= iConfig.PlaybackControlCount; ++p)
    AddCommandVariants(ioList, QStringLiteral("AUTOMATION %1").arg(p),
                       {"ON", "OFF", "ON/OFF", "PLAY", "NEXT", "FORCENEXT", "STOP", "BREAK"});
}

void AddPFLCommands(const Ref<IStrings>& ioList) {
  AddCommandVariants(ioList, QStringLiteral("PFL"), {"PLAY", "PAUSE", "PLAY/PAUSE", "0", "END MON"});
  // Driven by the enumeration, so a new cue position type gets its five commands without a change
  // here.
  for (int type = 0; type < TEnum<TCuePositionType>::Count(); ++type)
    AddCommandVariants(
        ioList, QStringLiteral("PFL ") + GetCuePositionCommandName(TEnum<TCuePositionType>::FromOrd(type)),
        {"PLUS", "MINUS", "SET", "TEST", "DELETE"});
  AddCommandVariants(ioList, QStringLiteral("EXTRAPFL"),
                     {"SAVE", "SAVE DATABASE", "SAVE TAG", "SAVE TMD", "CLOSE"});
}

// The commands of numbered carts and of the window; the engine's own come with the cartwall module.
void AddCartwallCommands(const Ref<IStrings>& ioList, int iCartPlayerCount) {
  // Without cart players the window commands are left out as well.
  if (iCartPlayerCount <= 0) return;
  AddCommandVariants(ioList, QStringLiteral("CARTWALL"), {"SHOW", "HIDE", "SHOW/HIDE"});
  for (int c = 1; c <= iCartPlayerCount; ++c) {
    const QString cart = QStringLiteral("CARTWALL %1").arg(c);
    for (int command = 0; command < TEnum<TCartwallItemCommand>::Count(); ++command)
      ioList->Add(cart + QLatin1Char(' ') +
                  GetCartwallItemCommandName(TEnum<TCartwallItemCommand>::FromOrd(command)));
    AddCommandVariants(ioList, cart, {"VOLUME", "EXTRAPFL ON", "EXTRAPFL OFF", "EXTRAPFL ON/OFF"});
  }
}

void AddPlaylistCommands(const Ref<IStrings>& ioList, const TPlayoutConfig& iConfig) {
  for (int p = 1; p <= iConfig.PlaybackControlCount; ++p) {
    const QString playlist = QStringLiteral("PLAYLIST %1").arg(p);
    AddCommandVariants(ioList, playlist,
                       {"NEXT", "CURSOR UP", "CURSOR DOWN", "MOVE UP", "MOVE DOWN", "MOVE NEXT",
                        "EXTRAPFL ON", "EXTRAPFL OFF", "EXTRAPFL ON/OFF", "EDIT", "DELETE", "CHECK"});
    // The inner loop starts at a + 1, so each pair appears once with the lower number first: three
    // players give SWAP 1 2, 1 3 and 2 3, and a single player gives none.
    const int players = iConfig.PlayerCount[static_cast<std::size_t>(p - 1)];
    for (int a = 1; a <= players; ++a)
      for (int b = a + 1; b <= players; ++b)
        ioList->Add(playlist + QStringLiteral(" SWAP %1 %2").arg(a).arg(b));
    AddCommandVariants(ioList, playlist,
                       {"RECYCLE", "RECYCLE ALL", "MARKASPLAYED", "SKIPTOHERE", "RECYCLEFROMHERE", "EVENTS",
                        "MIXEDITOR SELECTION", "MIXEDITOR PREVIOUS", "MIXEDITOR NEXT"});
    AddSwitchCommands<TPlaybackControlOption>(ioList, playlist + QStringLiteral(" OPTION"), plcoAllowAutomation + 1);
  }
}

}  // namespace

Ref<IStrings> TInstanceData::GetCommandList() {
  const TPlayoutConfig config = GetPlayoutConfig();
  // Keeps Finalize from taking the modules away during the loop. The modules' GetCommandList thus
  // runs under the instance's lock and must not wait for a thread that needs it.
  TMutexLock lock(fMutex);
  Ref<IStrings> result = MakeRef<TStringsAdapter>();
  AddPlayerCommands(result, config);
  AddPFLCommands(result);
  AddCartwallCommands(result, config.CartPlayerCount);
  AddPlaylistCommands(result, config);
  for (const char* command : {"ON AIR", "OFF AIR", "ON/OFF AIR"}) result->Add(QLatin1String(command));
  // After Finalize there are no modules, and only the commands added above remain.
  if (fModules)
    for (int i = 0; i < fModules->GetCount(); ++i) result->AddStrings(fModules->GetItem(i)->GetCommandList());
  // Adds nothing to the list; it is a side effect on the device configuration.
  if (fDeviceConfig) fDeviceConfig->UpdateDevices();
  // Sorted only now, so the modules' commands are ordered together with the built-in ones.
  result->SortNatural();
  return result;
}
