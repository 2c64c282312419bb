// The program's state on the console: channels, PFL, state lamps and labels of players, the
// cartwall fader, cart player lamps and the global states; the synchronisation after a connect and
// the lamps going off when the remote stops.
#include "modules/DHD/TDHDRemote.h"

#include "modules/DHD/DHDLink.h"

#include "modules/Playout/IPlaylistPlayerControl.h"

#include "Actions/IPlaybackControl.h"
#include "Actions/IPlayoutInstance.h"
#include "Playlist/ICartwallControl.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Logging/IBasePlaylistItem.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TMessageQueue.h"

namespace {

// Turns notifications about players, the cartwall, voice tracking and the instance into channel,
// PFL, lamp and label sends to the console. DoProcessMessage serves link and serial messages
// itself and, while the remote runs, hands the others to ProcessFeedback, which picks a handler by
// message type. The player and cartwall handlers compare the new state with the one kept in
// fPlayers, fCartwallInfo or fCartPlayers, and so skip sends that would change nothing. DoActivate
// takes hold of the playout objects before it opens the connection; DoDeactivate turns the lamps
// off before it closes it.
TDHDPlayerState DHDPlayerState(TPlayerState iState) {
  switch (iState) {
    case psPlaying:
    case psFading:
      return psActive;
    case psLoaded:
    case psPaused:
    case psStopped:
      return psReady;
    default:
      return psIdle;
  }
}

// Unlike a playlist player, a cart that is merely loaded counts as psIdle, not psReady. Off air
// wins over the player's state: even a playing cart gives psIdle while the mode is oamOffAir.
TDHDPlayerState DHDCartPlayerState(TPlayerState iState, TCartwallOnAirMode iMode) {
  if (iMode == oamOffAir) return psIdle;
  switch (iState) {
    case psPlaying:
    case psFading:
      return psActive;
    case psPaused:
    case psStopped:
      return psReady;
    default:
      return psIdle;
  }
}

// psEOF keeps the channel on although DHDPlayerState gives psIdle for it, so at that point the
// lamp and the channel deliberately follow different rules. A paused player holds its channel only
// with dpoPausedChannelOn.
bool ChannelOn(TPlayerState iState, const TDHDPlayerOptions& iOptions) {
  return iState == psPlaying || iState == psFading || iState == psEOF ||
         (iState == psPaused && iOptions.Contains(dpoPausedChannelOn));
}

// Relies on the order of the enumerators: where a new console type is placed in TDHDConsoleType
// decides whether it passes.
bool IsFirmware70OrLater(TDHDConsoleType iType) {
  return iType >= ctFirmware70;
}

}  // namespace

// Link messages and serial data end here and never reach ProcessFeedback. They are not tied to
// Running(), which guards only the feedback.
void TDHDRemote::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseRemote::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  if (type == kDHDLinkConnected) {
    LinkConnected();
    return;
  }
  if (type == kDHDLinkRenewed) {
    LinkRenewed();
    return;
  }
  if (type == kDHDLinkData) {
    LinkDataReceived(iMessage->GetData(0).toByteArray());
    return;
  }
  if (type == QLatin1String("COMPORT_DATA")) {
    // Data 0 names the port the bytes came from, so data of another port is dropped. The
    // comparison ignores case: "com3" matches "COM3".
    if (fComPort && iMessage->GetData(0).toString().compare(fSerialPort, Qt::CaseInsensitive) == 0)
      SerialDataReceived(iMessage->GetData(1).toByteArray());
    return;
  }
  // The voice-tracking module's state is followed also while the remote does not run.
  if (type == QLatin1String("VT_START") || type == QLatin1String("VT_STOP"))
    fVTStarted.store(type == QLatin1String("VT_START"), std::memory_order_release);
  // fVTStarted is already up to date here, so whatever VTStateChanged leads to sees the new value.
  if (Running()) ProcessFeedback(iMessage);
}

void TDHDRemote::ProcessFeedback(const Ref<IBaseMessage>& iMessage) {
  const QString type = iMessage->GetMessageType();
  if (type == QLatin1String("VT_START") || type == QLatin1String("VT_STOP")) {
    VTStateChanged(type == QLatin1String("VT_START"));
  } else if (type == QLatin1String("PLAYERCONTROL_PFLON") || type == QLatin1String("PLAYERCONTROL_PFLOFF")) {
    PlayerPFLChanged(iMessage, type == QLatin1String("PLAYERCONTROL_PFLON"));
  } else if (type == QLatin1String("PLAYERCONTROL_STATECHANGE")) {
    PlayerStateChanged(iMessage);
  } else if (type == kCartwallControlOnAirModeChange) {
    // CartwallOnAirModeChanged uses fCartwallControl without a check of its own. The cart lamps
    // are refreshed as well, because DHDCartPlayerState depends on the mode: going off air makes
    // each cart psIdle without any player changing state.
    if (fPlayout && fCartwallControl) {
      CartwallOnAirModeChanged();
      UpdateCartPlayerLogics();
    }
  } else if (type == kCartwallPlayerStateChange) {
    UpdateCartPlayerLogics();
  } else if (type == QLatin1String("INSTANCE_ONAIRCHANGE")) {
    SetGlobalStateLogic(gsOnAir, iMessage->GetData(0).toBool());
  } else if (type == QLatin1String("INSTANCE_PFLON") || type == QLatin1String("INSTANCE_PFLOFF")) {
    SetGlobalStateLogic(gsPFL, type == QLatin1String("INSTANCE_PFLON"));
  } else if (type == QLatin1String("INSTANCE_EXTPFLON") || type == QLatin1String("INSTANCE_EXTPFLOFF")) {
    SetGlobalStateLogic(gsExtPFL, type == QLatin1String("INSTANCE_EXTPFLON"));
  } else if (type == kPlaybackControlAutomationOn || type == kPlaybackControlAutomationOff) {
    // Data 0 is the index of the playback control. Only the first one has a global state, the same
    // one GetGlobalState reads for gsAutomation1.
    if (iMessage->GetData(0).toInt() == 0)
      SetGlobalStateLogic(gsAutomation1, type == kPlaybackControlAutomationOn);
  }
}

// Data 1 and 2 are the zero-based playlist and player. They are checked against the remote's own
// table and against the playout, since the two can differ in size. On nullptr the outputs must not
// be used; otherwise the result points into fPlayers and holds only as long as that table is not
// resized.
TDHDRemote::TPlayerInfo* TDHDRemote::FindPlayerInfo(const Ref<IBaseMessage>& iMessage,
                                                    Ref<IPlaybackControl>& oControl, bool& oAutomation) {
  const int playlist = iMessage->GetData(1).toInt(), player = iMessage->GetData(2).toInt();
  if (!fPlayout || playlist < 0 || playlist >= int(fPlayers.size()) || player < 0 ||
      player >= int(fPlayers[std::size_t(playlist)].size()) ||
      playlist >= fPlayout->GetPlaybackControlCount())
    return nullptr;
  oControl = fPlayout->GetPlaybackControl(playlist);
  if (player >= oControl->GetPlayerCount()) return nullptr;
  oAutomation = oControl->GetAutomation();
  return &fPlayers[std::size_t(playlist)][std::size_t(player)];
}

void TDHDRemote::PlayerStateChanged(const Ref<IBaseMessage>& iMessage) {
  Ref<IPlaybackControl> control;
  bool automation = false;
  TPlayerInfo* info = FindPlayerInfo(iMessage, control, automation);
  if (!info) return;
  const TDHDPlayerConfig& config = info->Config;
  // The state comes from the player itself, not from the message, so a notification handled late
  // acts on the present state.
  const TPlayerState state = control->GetPlayer(iMessage->GetData(2).toInt())->GetState();
  const int address = DHDChannelAddress(config.FaderChannel, config.Fader);
  // Under automation the channel is left alone and LastState is not updated. The first change
  // after automation ends is therefore compared with the state from before it began.
  if (!automation) {
    if (!config.Options.Contains(dpoDisableChannelOnOff) && address >= 0) {
      // Only a change of the on/off result is sent. Playing to fading sends nothing; playing to
      // paused switches the channel off, unless dpoPausedChannelOn makes both count as on.
      const bool wasOn = ChannelOn(info->LastState, config.Options), isOn = ChannelOn(state, config.Options);
      if (wasOn != isOn) SetFaderOn(std::uint16_t(address), isOn);
    }
    info->LastState = state;
  }
  const TDHDPlayerState dhdState = DHDPlayerState(state);
  // The old lamp goes off before the new one goes on, so two are not lit together. Loading an
  // empty player, for example, clears StateLogic[psIdle] and sets StateLogic[psReady]. Numbers of
  // 0 or less are not assigned. This part runs under automation too.
  if (dhdState != info->LastDHDState) {
    if (const int logic = config.StateLogic[std::size_t(info->LastDHDState)]; logic > 0)
      SetLogic(std::uint16_t(logic), false);
    info->LastDHDState = dhdState;
    if (const int logic = config.StateLogic[std::size_t(dhdState)]; logic > 0)
      SetLogic(std::uint16_t(logic), true);
  }
  if (config.Options.Contains(dpoChannelLabel) && config.FaderChannel > 0) {
    // The label follows the state and item carried by the message, not the state read above, so
    // text and item belong together. Other states leave the label as it is, and a fixed fader
    // without a channel has none.
    const auto messageState = TPlayerState(iMessage->GetData(4).toInt());
    if (messageState == psLoaded) {
      const Ref<IPlaylistItem> item =
          Supports<IPlaylistItem>(iMessage->GetData(5).value<Ref<IBasePlaylistItem>>());
      SetChannelDisplay(std::uint16_t(config.FaderChannel), item ? item->GetTitle() : QString());
    } else if (messageState == psEmpty) {
      ResetChannelDisplay(std::uint16_t(config.FaderChannel));
    }
  }
}

// PFLLogicState is not written here: ProcessLogic sets it when the console reports its key. A PFL
// switched at the console is thus not sent back to it when the player's notification follows.
void TDHDRemote::PlayerPFLChanged(const Ref<IBaseMessage>& iMessage, bool iOn) {
  Ref<IPlaybackControl> control;
  bool automation = false;
  const TPlayerInfo* info = FindPlayerInfo(iMessage, control, automation);
  // Only when the console is not already where the player is, as it reported last.
  if (!info || !info->Config.Options.Contains(dpoPFL) || info->PFLLogicState == iOn) return;
  const int address = DHDChannelAddress(info->Config.FaderChannel, info->Config.Fader);
  if (address >= 0) SetPFL(std::uint16_t(address), iOn, false);
}

void TDHDRemote::CartwallOnAirModeChanged() {
  // Fixed fader 1 is address 0: every address the cartwall has is served.
  const int address = DHDChannelAddress(fCartwall.FaderChannel, fCartwall.Fader);
  if (address < 0) return;
  const auto channel = std::uint16_t(address);
  // Each mode has a wanted fader and PFL state, and only what differs from the console's last
  // report is sent. Going from on air to PFL with the fader key on and the PFL key off sends fader
  // off, then PFL on; with both already right, nothing is sent.
  switch (fCartwallControl->GetOnAirMode()) {
    case oamOnAir:
      if (!fCartwallInfo.StartLogicState) SetFaderOn(channel, true);
      if (fCartwallInfo.PFLLogicState) SetPFL(channel, false, false);
      break;
    case oamOffAir:
      if (fCartwallInfo.StartLogicState) SetFaderOn(channel, false);
      if (fCartwallInfo.PFLLogicState) SetPFL(channel, false, false);
      break;
    case oamPFL:
      if (fCartwallInfo.StartLogicState) SetFaderOn(channel, false);
      if (!fCartwallInfo.PFLLogicState) SetPFL(channel, true, false);
      break;
    default:
      break;
  }
}

void TDHDRemote::UpdateCartPlayerLogics() {
  if (!Running() || !fCartwallControl) return;
  TPlayerStateArray states;
  fCartwallControl->GetActivePagePlayerStates(states);
  const TCartwallOnAirMode mode = fCartwallControl->GetOnAirMode();
  // Entry 0 is unused in both arrays, hence the sizes less one: 17 states and 13 table entries
  // give carts 1 to 12. fCartPlayers must keep its entry 0, or the subtraction wraps around.
  const std::size_t count = std::min(states.empty() ? 0 : states.size() - 1, fCartPlayers.size() - 1);
  for (std::size_t n = 1; n <= count; ++n) {
    TCartPlayerInfo& info = fCartPlayers[n];
    const TDHDPlayerState state = DHDCartPlayerState(states[n], mode);
    if (state == info.LastState) continue;
    info.LastState = state;
    // Every assigned lamp of the cart is written, not just the old and the new one, so exactly the
    // lamp of the current state ends up on.
    for (std::size_t k = 0; k < info.Config.StateLogic.size(); ++k)
      if (info.Config.StateLogic[k] > 0)
        SetLogic(std::uint16_t(info.Config.StateLogic[k]), k == std::size_t(state));
  }
}

void TDHDRemote::VTStateChanged(bool iStarted) {
  SetGlobalStateLogic(gsVTActive, iStarted);
  if (!IsFirmware70OrLater(fConsoleType)) return;
  if (!iStarted) {
    WriteLevelReportMode(0x00);
    return;
  }
  // A voice-tracking entry with a FaderChannel needs mode 0x02, one with only a fixed Fader needs
  // 0x01. If both kinds are configured, both modes are written.
  const auto any = [this](auto iHolds) { return std::any_of(fVT.begin(), fVT.end(), iHolds); };
  if (any([](const TDHDVTConfig& iVT) { return iVT.FaderChannel > 0; })) WriteLevelReportMode(0x02);
  if (any([](const TDHDVTConfig& iVT) { return iVT.FaderChannel == 0 && iVT.Fader > 0; }))
    WriteLevelReportMode(0x01);
}

// Reads the current value straight from its source, for the synchronisation, where there is no
// notification to take it from. Without a playout or any playback control, automation counts as
// off.
bool TDHDRemote::GetGlobalState(TDHDGlobalState iState) {
  switch (iState) {
    case gsOnAir:
      return Instance()->GetOnAir();
    case gsPFL:
      return Instance()->GetPFLCount() > 0;
    case gsExtPFL:
      return Instance()->GetExtPFLCount() > 0;
    case gsAutomation1:
      return fPlayout && fPlayout->GetPlaybackControlCount() > 0 &&
             fPlayout->GetPlaybackControl(0)->GetAutomation();
    case gsVTActive:
      return VTStarted();
  }
  return false;
}

void TDHDRemote::SetGlobalStateLogic(TDHDGlobalState iState, bool iValue) {
  const TDHDGlobalStateConfig& config = fGlobalStates[std::size_t(iState)];
  // The inequality acts as an exclusive or: on air (true) with gsoInvert sends false, without it
  // true. ProcessLogic applies the same rule in the other direction.
  if (config.Logic > 0) SetLogic(std::uint16_t(config.Logic), iValue != config.Options.Contains(gsoInvert));
}

void TDHDRemote::InitConsole() {
  // The RM3200D cannot be asked for anything: its console is only told.
  const bool canRequest = fConsoleType != ctRM3200D;
  // Asks for the state of each fader in the loaded project. PFL has no request of its own; it is
  // read from the logic at FSProviderID + 1, the address UpdateFaderState looks for in the
  // answers.
  if (fXP5Loaded && canRequest) {
    for (std::size_t p = 0; p < fXP5.Faders.size(); ++p) {
      const auto position = std::uint16_t(p);
      RequestChannelInputNumber(position);
      RequestFaderOn(position);
      RequestLogic(std::uint16_t(fXP5.Faders[p].FSProviderID + 1));
      RequestFaderLevel(position);
    }
    WriteLevelReportMode(0x01);
  }
  for (std::size_t s = 0; s < fGlobalStates.size(); ++s) {
    const TDHDGlobalStateConfig& config = fGlobalStates[s];
    if (config.Logic <= 0) continue;
    // For a state the console is master of, the program's value is not imposed; the console is
    // asked for its own instead. On an RM3200D such a state is skipped.
    if (!config.Options.Contains(gsoConsoleIsMaster))
      SetLogic(std::uint16_t(config.Logic),
               GetGlobalState(TDHDGlobalState(s)) != config.Options.Contains(gsoInvert));
    else if (canRequest)
      RequestLogic(std::uint16_t(config.Logic));
  }
  UpdateCartPlayerLogics();
}

void TDHDRemote::DoActivate() {
  TBaseRemote::DoActivate();
  // Must come before the connection: the synchronisation reads fPlayout and fCartwallControl, and
  // without them automation would go out as off and the cart lamps would be skipped.
  ObservePlayout(true);
  if (fCommunicationMode == cmTCP)
    fLink.SetWanted(true, fHostname, fTCPPort);
  else
    OpenSerialPort();
}

void TDHDRemote::DoDeactivate() {
  TBaseRemote::DoDeactivate();
  // Needs the connection, so it comes before the link and the port are closed. Both are closed
  // whatever the mode.
  SwitchConsoleOff();
  fLink.SetWanted(false);
  CloseSerialPort();
  ObservePlayout(false);
}

void TDHDRemote::SwitchConsoleOff() {
  for (std::size_t n = 1; n < fCartPlayers.size(); ++n)
    for (const std::int32_t logic : fCartPlayers[n].Config.StateLogic)
      if (logic > 0) SetLogic(std::uint16_t(logic), false);
  for (const std::vector<TPlayerInfo>& row : fPlayers)
    for (const TPlayerInfo& player : row) {
      for (const std::int32_t logic : player.Config.StateLogic)
        if (logic > 0) SetLogic(std::uint16_t(logic), false);
      if (player.Config.Options.Contains(dpoChannelLabel) && player.Config.FaderChannel > 0)
        ResetChannelDisplay(std::uint16_t(player.Config.FaderChannel));
    }
  // Logics the console is master of are left untouched. The others are set to false as they are,
  // without regard to gsoInvert: this is lamps off, not a state report.
  for (const TDHDGlobalStateConfig& config : fGlobalStates)
    if (config.Logic > 0 && !config.Options.Contains(gsoConsoleIsMaster))
      SetLogic(std::uint16_t(config.Logic), false);
}

// Begins or ends observing the playback controls, their players and the cartwall. An instance that
// is no playout leaves both references empty, and then nothing is observed.
void TDHDRemote::ObservePlayout(bool iObserve) {
  TMessageQueue* queue = MessageQueue();
  if (iObserve) {
    fPlayout = Supports<IPlayoutInstance>(Instance());
    fCartwallControl =
        fPlayout ? Supports<ICartwallControl>(fPlayout->GetCartwallControl()) : Ref<ICartwallControl>();
  }
  if (queue && fPlayout) {
    for (int i = 0, count = fPlayout->GetPlaybackControlCount(); i < count; ++i) {
      const Ref<IPlaybackControl> control = fPlayout->GetPlaybackControl(i);
      iObserve ? queue->BeginObserve(control.Get()) : queue->EndObserve(control.Get());
      for (int j = 0, players = control->GetPlayerCount(); j < players; ++j) {
        const Ref<IPlaylistPlayerControl> player = control->GetPlayer(j);
        iObserve ? queue->BeginObserve(player.Get()) : queue->EndObserve(player.Get());
      }
    }
    if (fCartwallControl)
      iObserve ? queue->BeginObserve(fCartwallControl.Get()) : queue->EndObserve(fCartwallControl.Get());
  }
  // Released only after the loop above, which needs fPlayout to find the objects it stops
  // observing.
  if (!iObserve) {
    fCartwallControl = {};
    fPlayout = {};
  }
}
