// What the remote does with a packet from the console: the fader state of the console project,
// logic changes as commands, level reports for voice tracking.
#include "modules/DHD/TDHDRemote.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

namespace {

// Takes a decoded packet from the console, announces it to the program and turns it into remote
// commands posted as text. ProcessPacket updates the project's faders through UpdateFaderState,
// then sends logic changes to ProcessLogic and level reports to ProcessLevelReport. ProcessLogic
// also records the start and PFL keys as the console reported them, and the feedback side reads
// these to avoid echoing a change. Voice-tracking key commands are posted only while fVTStarted is
// set.
constexpr std::uint32_t kRM3200DLogicIDs[] = {0x10E, 0x50E, 0x70E};
constexpr int kChannelReport = 0x10;

// The packet's data as the eight bytes the handling reads (missing ones are 0).
struct TPacketBytes {
  // Writes to the fixed array without a bounds check, so the data must not exceed
  // kDHDMaxDataLength; ProcessPacket checks that before it builds one.
  explicit TPacketBytes(const QByteArray& iData) : Size(int(iData.size())) {
    for (int k = 0; k < Size; ++k) Bytes[std::size_t(k)] = std::uint8_t(iData.at(k));
  }
  int B(int iIndex) const { return Bytes[std::size_t(iIndex)]; }
  // High byte first: the bytes 0x01 and 0x2C give 300. The result is never negative; a signed
  // value needs a cast to int16.
  int W(int iIndex) const { return (B(iIndex) << 8) | B(iIndex + 1); }

  std::array<std::uint8_t, kDHDMaxDataLength> Bytes{};
  int Size;
};

}  // namespace

// DHD_RECEIVE goes out before the length check, so listeners also see a packet that is then
// refused with ERangeError.
void TDHDRemote::ProcessPacket(const TDHDPacket& iPacket) {
  SendMessageWithData(QStringLiteral("DHD_RECEIVE"), {int(iPacket.ID), iPacket.Data});
  if (iPacket.Data.size() > kDHDMaxDataLength)
    throw ERangeError(FormatText(Translate("Invalid packet length: %d"), {int(iPacket.Data.size())}));
  const TPacketBytes data(iPacket.Data);
  if (fXP5Loaded && fConsoleType != ctRM3200D) UpdateFaderState(iPacket);
  // An RM3200D reports logic under several IDs, and only with exactly three bytes; for the other
  // consoles the ID decides. The state counts as on only if the third byte is 1.
  const bool isLogic =
      fConsoleType == ctRM3200D
          ? data.Size == 3 && std::find(std::begin(kRM3200DLogicIDs), std::end(kRM3200DLogicIDs),
                                        iPacket.ID) != std::end(kRM3200DLogicIDs)
          : iPacket.ID == kDHDLogic;
  if (isLogic)
    ProcessLogic(data.W(0), data.B(2) == 1);
  else if (iPacket.ID == kDHDFaderLevel && data.Size == 4)
    ProcessLevelReport(iPacket.Data);
}

void TDHDRemote::UpdateFaderState(const TDHDPacket& iPacket) {
  const TPacketBytes data(iPacket.Data);
  const int fader = data.W(0);
  // A fader beyond the project's table is still announced to listeners, but nothing is stored for
  // it. In a logic packet this word is an address, not a fader, and the pointer is not used.
  TXP5Fader* projectFader = fader < int(fXP5.Faders.size()) ? &fXP5.Faders[std::size_t(fader)] : nullptr;
  if (iPacket.ID == kDHDChannelInput && data.Size == 4) {
    if (projectFader) projectFader->Channel = data.W(2);
    SendMessageWithData(QStringLiteral("DHD_FADER_CHANNEL"), {fader, data.W(2)});
  } else if (iPacket.ID == kDHDFaderOn && data.Size == 3) {
    const bool on = data.B(2) != 0;
    if (projectFader) projectFader->IsOn = on;
    SendMessageWithData(QStringLiteral("DHD_FADER_ON"), {fader, on});
  } else if (iPacket.ID == kDHDLogic && data.Size == 3) {
    const int address = data.W(0);
    const bool state = data.B(2) == 1;
    SendMessageWithData(QStringLiteral("DHD_LOGIC"), {address, state});
    // The search does not stop at the first hit, since faders with the same FSProviderID share the
    // PFL logic.
    for (std::size_t p = 0; p < fXP5.Faders.size(); ++p)
      if (fXP5.Faders[p].FSProviderID + 1 == address) {
        fXP5.Faders[p].PFL = state;
        SendMessageWithData(QStringLiteral("DHD_FADER_PFL"), {int(p), state});
      }
  } else if (iPacket.ID == kDHDFaderLevel && data.Size == 4) {
    const std::int16_t level = std::int16_t(data.W(2));
    SendMessageWithData(QStringLiteral("DHD_FADER_LEVEL"), {fader, int(level)});
    if (projectFader) projectFader->Level = level;
  }
}

void TDHDRemote::ProcessLogic(int iAddress, bool iState) {
  // Address 0 would match every entry left unassigned at 0. The upper limit protects the last
  // line, which indexes fLogicCommands by address, so that table needs MAX_DHD_ADDRESS + 1
  // entries.
  if (iAddress <= 0 || iAddress > MAX_DHD_ADDRESS) return;
  // One address may serve several purposes: every table is searched and each match posts its
  // command. Only within one player, or within the cartwall, does the start logic win over an
  // equal PFL logic.
  for (std::size_t i = 0; i < fPlayers.size(); ++i)
    for (std::size_t j = 0; j < fPlayers[i].size(); ++j) {
      TPlayerInfo& player = fPlayers[i][j];
      // Commands count from 1: i = 0 and j = 1 give "PLAYER 1-2 START".
      const int playlist = int(i) + 1, number = int(j) + 1;
      if (iAddress == player.Config.StartLogic) {
        player.StartLogicState = iState;
        const QString command = iState ? QStringLiteral("PLAYER %d-%d START")
                                : player.Config.Options.Contains(dpoUsePause)
                                    ? QStringLiteral("PLAYER %d-%d PAUSE/STOP")
                                    : QStringLiteral("PLAYER %d-%d STOP");
        PostRemoteCommand(GetVTPrefix(player.Config) + FormatText(command, {playlist, number}));
      } else if (iAddress == player.Config.PFLLogic) {
        player.PFLLogicState = iState;
        PostRemoteCommand(GetVTPrefix(player.Config) +
                          FormatText(iState ? QStringLiteral("PLAYER %d-%d PFL ON")
                                            : QStringLiteral("PLAYER %d-%d PFL OFF"),
                                     {playlist, number}));
      }
    }
  if (iAddress == fCartwall.StartLogic) {
    // Stored before the command is posted, so when the mode change comes back,
    // CartwallOnAirModeChanged finds the key already on and does not switch the fader again.
    fCartwallInfo.StartLogicState = iState;
    PostRemoteCommand(iState ? QStringLiteral("CARTWALL MODE ON AIR")
                             : QStringLiteral("CARTWALL MODE OFF AIR IF ON AIR"));
  } else if (iAddress == fCartwall.PFLLogic) {
    fCartwallInfo.PFLLogicState = iState;
    PostRemoteCommand(iState ? QStringLiteral("CARTWALL MODE PFL IF OFF AIR")
                             : QStringLiteral("CARTWALL MODE OFF AIR IF PFL"));
  }
  for (std::size_t n = 1; n < fCartPlayers.size(); ++n) {
    const TDHDCartPlayerConfig& config = fCartPlayers[n].Config;
    if (config.StartLogic != iAddress) continue;
    // A tally logic follows the key both ways, START and STOP. Any other type acts as a push
    // button: pressing it posts CLICK, releasing it nothing.
    if (config.StartLogicType == ltTally)
      PostRemoteCommand(FormatText(
          iState ? QStringLiteral("CARTWALL %d START") : QStringLiteral("CARTWALL %d STOP"), {int(n)}));
    else if (iState)
      PostRemoteCommand(FormatText(QStringLiteral("CARTWALL %d CLICK"), {int(n)}));
  }
  if (VTStarted()) {
    // Rows must stay in the order of fVT, as in kVolumeCommands; the column is the logic's state,
    // off then on.
    static const QString kVTCommands[3][2] = {
        {QStringLiteral("VT PLAYER A STOP"), QStringLiteral("VT PLAYER A START")},
        {QStringLiteral("VT PLAYER B STOP"), QStringLiteral("VT PLAYER B START")},
        {QStringLiteral("VT RECORD STOP"), QStringLiteral("VT RECORD START")}};
    for (std::size_t c = 0; c < fVT.size(); ++c)
      if (fVT[c].StartLogic == iAddress) PostRemoteCommand(kVTCommands[c][iState ? 1 : 0]);
  }
  for (std::size_t s = 0; s < fGlobalStates.size(); ++s)
    if (fGlobalStates[s].Logic == iAddress)
      ExecuteGlobalStateCommand(TDHDGlobalState(s), iState != fGlobalStates[s].Options.Contains(gsoInvert));
  // The command configured for this address and state comes last, in addition to the built-in ones
  // above.
  PostRemoteCommand(fLogicCommands[std::size_t(iAddress)][iState ? 1 : 0]);
}

void TDHDRemote::ProcessLevelReport(const QByteArray& iData) {
  // The level is signed: 0xFBE6 is -1050, which gives -10, and -99 gives 0.
  const TPacketBytes data(iData);
  // Hundredths of a dB, to whole dB toward zero.
  const int volume = std::int16_t(data.W(2)) / 100;
  static const QString kVolumeCommands[] = {QStringLiteral("VT PLAYER A VOLUME %d"),
                                            QStringLiteral("VT PLAYER B VOLUME %d"),
                                            QStringLiteral("VT MIC VOLUME %d")};
  const bool channelReport = data.B(0) == kChannelReport;
  for (std::size_t c = 0; c < fVT.size(); ++c) {
    // Fixed faders are reported from 0 but configured from 1, so byte 1 = 0 matches Fader 1. An
    // entry with a FaderChannel ignores fixed fader reports.
    const bool matches = channelReport ? fVT[c].FaderChannel == data.B(1)
                                       : fVT[c].FaderChannel == 0 && fVT[c].Fader == data.B(1) + 1;
    if (matches) PostRemoteCommand(FormatText(kVolumeCommands[c], {volume}));
  }
}

// Marks a player's commands, PFL included, when its start logic is also that of a voice-tracking
// channel, because ProcessLogic posts commands for both from the same key. The test for > 0 keeps
// two unassigned logics from counting as shared.
QString TDHDRemote::GetVTPrefix(const TDHDPlayerConfig& iConfig) const {
  for (const TDHDVTConfig& vt : fVT)
    if (iConfig.StartLogic > 0 && vt.StartLogic == iConfig.StartLogic) return QStringLiteral("NOVT ");
  return {};
}

// Only on air and the first automation can be switched from the console; for the other global
// states a logic change posts nothing here.
void TDHDRemote::ExecuteGlobalStateCommand(TDHDGlobalState iState, bool iValue) {
  if (iState == gsOnAir)
    PostRemoteCommand(iValue ? QStringLiteral("ON AIR") : QStringLiteral("OFF AIR"));
  else if (iState == gsAutomation1)
    PostRemoteCommand(iValue ? QStringLiteral("AUTOMATION 1 ON") : QStringLiteral("AUTOMATION 1 OFF"));
}
