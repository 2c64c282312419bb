// What the remote does with a payload from the console: fader assignments, fader start and PFL as
// player, cartwall and voice-tracking commands, buttons as their commands.
#include "modules/DHD/TRM2200DRemote.h"

#include "Classes/Base/FormatText.h"

namespace {

// The first payload byte selects the handling in ProcessPacket, which also wants the exact length
// of that type: 4 bytes for an assignment or a button, 6 for a status.
constexpr std::uint8_t kFaderAssignmentPayload = 203;
constexpr std::uint8_t kFaderStatus = 201;
constexpr std::uint8_t kButton = 71;
constexpr std::uint16_t kFaderStartBit = 0x4000;
constexpr std::uint16_t kPFLBit = 0x1000;

// The cast keeps bytes above 127 positive where char is signed: 0xCB reads as 203, not -53. The
// index is not checked, so callers test the size first.
int ByteAt(const QByteArray& iData, int iAt) {
  return std::uint8_t(iData.at(iAt));
}

// High byte first: 0x50 0x00 gives 0x5000, start and PFL both set.
std::uint16_t WordAt(const QByteArray& iData, int iAt) {
  return std::uint16_t((ByteAt(iData, iAt) << 8) | ByteAt(iData, iAt + 1));
}

}  // namespace

// Gets one complete payload at a time from LinkDataReceived, which logs an exception thrown here.
// Other types and lengths change nothing.
void TRM2200DRemote::ProcessPacket(const QByteArray& iData) {
  // Announced ahead of all checks, so payloads ignored below are reported too.
  SendMessageWithData(QStringLiteral("RM2200D_RECEIVE"), {iData});
  if (iData.isEmpty()) return;
  const int type = ByteAt(iData, 0);
  if (type == kFaderAssignmentPayload && iData.size() == 4) {
    const int fader = ByteAt(iData, 1);
    // Only remembered, no command is posted; OnFader uses it at the next status change.
    if (fader >= 1 && fader <= RM2200D_FADER_COUNT) fFaders[std::size_t(fader)].AudioID = WordAt(iData, 2);
  } else if (type == kFaderStatus && iData.size() == 6) {
    const int fader = ByteAt(iData, 1);
    if (fader < 1 || fader > RM2200D_FADER_COUNT) return;
    TFaderState& state = fFaders[std::size_t(fader)];
    const std::uint16_t status = WordAt(iData, 2);
    // XOR leaves the bits that differ: 0x4000 followed by 0x5000 gives 0x1000, a PFL change
    // without a start change. Before the first report the stored word is 0, so only bits that are
    // set count as changes then.
    const bool startChanged = ((status ^ state.Status) & kFaderStartBit) != 0;
    const bool pflChanged = ((status ^ state.Status) & kPFLBit) != 0;
    // Must be stored before FaderStatusChanged, which reads the new state from fFaders.
    state.Status = status;
    state.Status2 = WordAt(iData, 4);
    if (startChanged || pflChanged) FaderStatusChanged(fader, startChanged, pflChanged);
  } else if (type == kButton && iData.size() == 4) {
    const int button = ByteAt(iData, 2);
    // ButtonChanged indexes fButtonCommands without a check of its own and relies on this range.
    if (button >= 1 && button <= MAX_RM2200D_BUTTON) ButtonChanged(button, ByteAt(iData, 3) != 0);
  }
}

bool TRM2200DRemote::OnFader(std::int32_t iFader, std::int32_t iAudioID, int iConsoleFader) const {
  // An audio ID of -1 matches no fader, and a fixed fader of 0 matches none because console faders
  // count from 1. With 500 configured, the entry follows whichever fader is assigned source 500.
  return iFader == iConsoleFader || (iAudioID != -1 && iAudioID == fFaders[std::size_t(iConsoleFader)].AudioID);
}

// Every matching entry gets its command, not just the first: players, then the cartwall, then
// voice tracking.
void TRM2200DRemote::FaderStatusChanged(int iFader, bool iStartChanged, bool iPFLChanged) {
  const TFaderState& state = fFaders[std::size_t(iFader)];
  const bool start = (state.Status & kFaderStartBit) != 0;
  const bool pfl = (state.Status & kPFLBit) != 0;
  for (std::size_t i = 0; i < fPlayers.size(); ++i)
    for (std::size_t j = 0; j < fPlayers[i].size(); ++j) {
      const TRM2200DPlayerConfig& player = fPlayers[i][j];
      if (!OnFader(player.Fader, player.AudioID, iFader)) continue;
      const QString prefix = GetVTPrefix(player);
      // The tables count from 0, the commands from 1: fPlayers[0][1] is "PLAYER 1-2".
      const int playlist = int(i) + 1, number = int(j) + 1;
      if (iStartChanged) {
        const QString command = start ? QStringLiteral("PLAYER %d-%d START")
                                : player.Options.Contains(dpoUsePause) ? QStringLiteral("PLAYER %d-%d PAUSE/STOP")
                                                                       : QStringLiteral("PLAYER %d-%d STOP");
        PostRemoteCommand(prefix + FormatText(command, {playlist, number}));
      }
      if (iPFLChanged)
        PostRemoteCommand(prefix + FormatText(pfl ? QStringLiteral("PLAYER %d-%d PFL ON")
                                                  : QStringLiteral("PLAYER %d-%d PFL OFF"),
                                              {playlist, number}));
    }
  if (OnFader(fCartwall.Fader, fCartwall.AudioID, iFader)) {
    if (iStartChanged)
      PostRemoteCommand(start ? QStringLiteral("CARTWALL MODE ON AIR") : QStringLiteral("CARTWALL MODE OFF AIR IF ON AIR"));
    if (iPFLChanged)
      PostRemoteCommand(pfl ? QStringLiteral("CARTWALL MODE PFL IF OFF AIR") : QStringLiteral("CARTWALL MODE OFF AIR IF PFL"));
  }
  // A change of PFL alone ends here, as voice tracking reacts to fader start only.
  if (!iStartChanged || !fVTStarted.load(std::memory_order_acquire)) return;
  // The rows follow the order of fVT and the columns are stop, start; a further fVT entry would
  // need its row here.
  static const QString kVTCommands[3][2] = {
      {QStringLiteral("VT PLAYER A STOP"), QStringLiteral("VT PLAYER A START")},
      {QStringLiteral("VT PLAYER B STOP"), QStringLiteral("VT PLAYER B START")},
      {QStringLiteral("VT RECORD STOP"), QStringLiteral("VT RECORD START")}};
  for (std::size_t c = 0; c < fVT.size(); ++c)
    if (OnFader(fVT[c].Fader, fVT[c].AudioID, iFader)) PostRemoteCommand(kVTCommands[c][start ? 1 : 0]);
}

void TRM2200DRemote::ButtonChanged(int iButton, bool iPressed) {
  PostRemoteCommand(fButtonCommands[std::size_t(iButton)][iPressed ? 1 : 0]);
  // No early exit: several cart players may share one button.
  for (std::size_t n = 1; n < fCartPlayers.size(); ++n) {
    const TRM2200DCartPlayerConfig& config = fCartPlayers[n];
    if (config.StartButton != iButton) continue;
    // For cart player 3, a tally button posts "CARTWALL 3 START" when pressed and "CARTWALL 3
    // STOP" when released; other logic types post "CARTWALL 3 CLICK" on the press and nothing on
    // the release.
    if (config.StartLogicType == ltTally)
      PostRemoteCommand(FormatText(
          iPressed ? QStringLiteral("CARTWALL %d START") : QStringLiteral("CARTWALL %d STOP"), {int(n)}));
    else if (iPressed)
      PostRemoteCommand(FormatText(QStringLiteral("CARTWALL %d CLICK"), {int(n)}));
  }
}

QString TRM2200DRemote::GetVTPrefix(const TRM2200DPlayerConfig& iConfig) const {
  // Compares the configured values only, not the console's present assignments, and does so
  // whether or not voice tracking has started. 0 and -1 are left out, or two entries without a
  // fader or source would match each other.
  for (const TRM2200DVTConfig& vt : fVT)
    if ((iConfig.Fader != 0 && vt.Fader == iConfig.Fader) || (iConfig.AudioID != -1 && vt.AudioID == iConfig.AudioID))
      return QStringLiteral("NOVT ");
  return {};
}
