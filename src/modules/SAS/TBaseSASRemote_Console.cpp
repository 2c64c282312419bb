// What travels between the remote and the console: frames out, frames in and their handling.
#include "modules/SAS/TBaseSASRemote.h"

#include "modules/Playout/IPlaylistPlayerControl.h"

#include "Classes/Base/AnsiText.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

namespace {

// Status 2 alone counts as open; any other stored value counts as not open. Going from 0 to 1
// therefore triggers nothing on a player, while 2 to 1 closes it.
constexpr std::uint8_t kFaderOpen = 2;
// A report with this value is dropped before it is stored, so the fader's last status stays in
// force.
constexpr std::uint8_t kNoStatus = 255;
// Width of the name field in both directions. A "source selected" payload is these 8 bytes plus
// one fader byte, 9 in all.
constexpr int kSourceNameBytes = 8;

// The name the console sent, without blanks and control characters at either end.
QString SourceNameFromConsole(const QByteArray& iBytes) {
  QString name = AnsiToText(iBytes);
  qsizetype first = 0;
  qsizetype last = name.size();
  while (first < last && name[first] <= QChar(u' ')) ++first;
  while (last > first && name[last - 1] <= QChar(u' ')) --last;
  // Only the ends are trimmed, so "MIC 1   " gives "MIC 1". If nothing but padding came, first
  // meets last and the result is an empty name.
  return name.mid(first, last - first);
}

// Cut to 8 characters, then padded with blanks to 8 bytes: "CART" goes out with four blanks behind
// it. The truncating pad also holds the width if the conversion yields more bytes than characters.
QByteArray SourceNameToConsole(const QString& iName) {
  return TextToAnsi(iName.left(kSourceNameBytes)).leftJustified(kSourceNameBytes, ' ', true);
}

}  // namespace

// The announcement precedes the write, so "SAS_SEND" tells of an attempt: WriteData may still
// raise afterwards.
void TBaseSASRemote::SendFrame(std::uint16_t iCommand, const QByteArray& iData) {
  SendMessageWithData(QStringLiteral("SAS_SEND"), {QVariant::fromValue<uint>(iCommand), iData});
  WriteData(SASFrame(iCommand, iData));
}

void TBaseSASRemote::ParseInput(const QByteArray& iData) {
  TUpdateGuard guard(*this);
  // The new bytes go behind whatever an earlier call left over, which completes a frame split
  // across two reads.
  fInBuffer.append(iData);
  TSASFrame frame;
  for (;;) {
    // Only NeedMore, or a failing write, ends the loop; the breaks below leave just the switch.
    // TakeSASFrame must therefore consume bytes for the other two results, or this would spin
    // under the lock.
    switch (TakeSASFrame(fInBuffer, frame)) {
      case TSASFrameResult::NeedMore:
        return;
      case TSASFrameResult::BadChecksum:
        WriteData(QByteArray(1, kSASNak));
        break;
      case TSASFrameResult::Frame:
        // Acknowledges that the frame arrived intact, not that it could be acted on. The write
        // stands outside the try, so a lost connection raises to the caller instead of being
        // logged as a handler error.
        WriteData(QByteArray(1, kSASAck));
        // A frame the remote cannot act on (a GPI beyond its range) is logged and skipped: the
        // frames behind it in the same read are still handled now, not at the console's next send.
        try {
          HandleCommand(frame.Command, frame.Data);
        } catch (const Exception& error) {
          Log(lcError, FormatText(Translate("SAS: %s"), {error.Message()}));
        }
        break;
    }
  }
}

// The order matters: the console is reset, the local pairings are dropped, and only then are the
// sources selected. Selecting merely asks; a pairing exists again once the console's answer
// reaches HandleSourceSelected.
void TBaseSASRemote::InitializeConsole() {
  TUpdateGuard guard(*this);
  SendFrame(SAS_RESET, {});
  ResetFaders();
  SizePlayerConfig();
  for (const QString& name : GetAllSources()) SendFrame(SAS_SELECT_SOURCE, SourceNameToConsole(name));
}

// Each case checks the payload length before it reads, and a payload of another length is ignored.
// The "SAS_COMMAND" message goes out first for every frame, also for commands the switch does not
// know.
void TBaseSASRemote::HandleCommand(std::uint16_t iCommand, const QByteArray& iData) {
  SendMessageWithData(QStringLiteral("SAS_COMMAND"), {QVariant::fromValue<uint>(iCommand), iData});
  // The cast keeps fader numbers above 127 positive where char is signed; 200 would otherwise
  // index the table as -56. The index itself is not checked here, so the size test must come
  // first.
  const auto byte = [&](int iIndex) { return static_cast<std::uint8_t>(iData[iIndex]); };
  switch (iCommand) {
    case SAS_GET_DEVSTATUS:
      SendFrame(SAS_DEVSTATUS, QByteArray(1, 'w'));
      break;
    case SAS_SOURCE_SELECTED:
      if (iData.size() == kSourceNameBytes + 1) HandleSourceSelected(iData);
      break;
    case SAS_SOURCE_DESELECTED:
      if (iData.size() == 1 && byte(0) > 0) {
        const std::uint8_t fader = byte(0);
        // The name is forgotten only while it still points to this fader. If "MIC" moved from 3 to
        // 5, a late deselection of 3 must not drop its entry for 5.
        if (FindFader(fFaderInfo[fader].SourceName) == fader)
          fActiveSources.remove(fFaderInfo[fader].SourceName);
        ResetFader(fader);
      }
      break;
    case SAS_FADERSTATUS:
      if (iData.size() == 2) HandleFaderStatus(byte(0), byte(1));
      break;
    case SAS_SET_PRELISTEN1_ON:
    case SAS_SET_PRELISTEN1_OFF:
      if (iData.size() == 1) HandlePrelisten(byte(0), iCommand == SAS_SET_PRELISTEN1_ON);
      break;
    case SAS_FADER_LEVEL:
    case SAS_FADER_LEVEL_MANUAL:
      // The level byte is signed: 0xA6 arrives as -90.
      if (iData.size() == 2)
        HandleLevel(byte(0), static_cast<std::int8_t>(byte(1)), iCommand == SAS_FADER_LEVEL_MANUAL);
      break;
    case SAS_FADER_INPUT_GAIN:
      if (iData.size() == 2) fFaderInfo[byte(0)].InputGain = static_cast<std::int8_t>(byte(1));
      break;
    case SAS_GPI_EVENT:
      if (iData.size() == 2) HandleGPIEvent(byte(0), byte(1));
      break;
    default:
      break;
  }
}

// Keeps two tables mirrored: fActiveSources leads from name to fader, fFaderInfo from fader to
// name. Both must change together, since sending looks up by name and receiving by fader.
void TBaseSASRemote::HandleSourceSelected(const QByteArray& iData) {
  const QString name = SourceNameFromConsole(iData.left(kSourceNameBytes));
  const auto fader = static_cast<std::uint8_t>(iData[kSourceNameBytes]);
  // Fader 0 means no fader was given. An assignment the source already had is left as it is.
  if (fader == 0) {
    Log(lcError, FormatText(Translate("SAS: Error selecting \"%s\""), {name}));
    return;
  }
  // A source moves to its new fader, and a fader carries one source: neither keeps the old pairing.
  const std::uint8_t previousFader = FindFader(name);
  // If "CD1" moves from fader 4 to 7, fader 4 loses its name here, and a "CD2" that sat on 7 loses
  // its entry below, before "CD1" is entered.
  if (previousFader != 0 && previousFader != fader) fFaderInfo[previousFader].SourceName.clear();
  const QString previousName = fFaderInfo[fader].SourceName;
  if (!previousName.isEmpty() && FindFader(previousName) == fader) fActiveSources.remove(previousName);
  fActiveSources.insert(name, fader);
  fFaderInfo[fader].SourceName = name;
  Log(lcDebug, FormatText(Translate("SAS: Source \"%s\" assigned to fader %d"), {name, int(fader)}));
  // The answers come as later frames and fill in the level and input gain of the fader.
  SendFrame(SAS_GET_FADER_LEVEL, SASBytes({fader}));
  SendFrame(SAS_GET_FADER_INPUT_GAIN, SASBytes({fader}));
}

// Stores and announces each report, then hands it to one owner at most: voice tracking first, then
// the cartwall, then a player.
void TBaseSASRemote::HandleFaderStatus(std::uint8_t iFader, std::uint8_t iStatus) {
  if (iFader == 0 || iStatus == kNoStatus) return;
  const std::uint8_t old = fFaderInfo[iFader].Status;
  fFaderInfo[iFader].Status = iStatus;
  const QString name = fFaderInfo[iFader].SourceName;
  if (!name.isEmpty()) SendMessageWithData(QStringLiteral("SAS_FADERSTATUS"), {name, int(iStatus)});
  // Commands for voice tracking and players hang on the change, not the status: 0 to 2 opens, 2 to
  // 1 closes, 2 to 2 does neither.
  const bool opening = old != kFaderOpen && iStatus == kFaderOpen;
  const bool closing = old == kFaderOpen && iStatus != kFaderOpen;
  // A fader without a source belongs to nothing of the system.
  if (name.isEmpty()) return;
  if (VoiceTrackingStarted()) {
    struct TVoiceTrackingRule {
      const QString& Source;
      const char* Open;
      const char* Close;
    };
    // The first matching rule ends the handling even without a change, so a source shared with a
    // player or the cartwall steers only voice tracking while a recorder is open.
    for (const TVoiceTrackingRule& rule :
         {TVoiceTrackingRule{fVTPlayerASource, "VT PLAYER A START", "VT PLAYER A STOP"},
          TVoiceTrackingRule{fVTPlayerBSource, "VT PLAYER B START", "VT PLAYER B STOP"},
          TVoiceTrackingRule{fVTMicSource, "VT RECORD START", "VT RECORD STOP"}}) {
      if (name != rule.Source) continue;
      if (opening) ExecuteCommand(QString::fromLatin1(rule.Open));
      if (closing) ExecuteCommand(QString::fromLatin1(rule.Close));
      return;
    }
  }
  // The name is not empty at this point, so a cartwall without a configured source never matches.
  if (name == fCartwallSource) {
    // Every report counts here, repeated ones too: the console is the authority on the cartwall.
    ExecuteCommand(iStatus == kFaderOpen ? QStringLiteral("CARTWALL MODE ON AIR")
                                         : QStringLiteral("CARTWALL MODE OFF AIR IF ON AIR"));
    return;
  }
  const TFoundPlayer found = FindPlayer(name);
  // Playlist and Index may still be -1 without a player, so this test must precede the access to
  // fPlayerConfig.
  if (!found.Player) return;
  if (opening) found.Player->ExecutePlayerCommand(pcStart);
  if (closing)
    found.Player->ExecutePlayerCommand(
        fPlayerConfig[found.Playlist][found.Index].Options.Contains(spoUsePause) ? pcPauseStop : pcStop);
}

void TBaseSASRemote::HandlePrelisten(std::uint8_t iFader, bool iOn) {
  const QString name = fFaderInfo[iFader].SourceName;
  // Without the test for an empty name, a fader that carries no source would match an unconfigured
  // cartwall.
  if (!name.isEmpty() && name == fCartwallSource) {
    ExecuteCommand(iOn ? QStringLiteral("CARTWALL MODE PFL IF OFF AIR")
                       : QStringLiteral("CARTWALL MODE OFF AIR IF PFL"));
  } else if (!name.isEmpty()) {
    const TFoundPlayer found = FindPlayer(name);
    if (found.Player && fPlayerConfig[found.Playlist][found.Index].Options.Contains(spoPFL))
      found.Player->SetPFL(iOn);
  }
  // Sent whether or not anything reacted to the key; the name is empty for a fader without a
  // source.
  SendMessageWithData(iOn ? QStringLiteral("SAS_PRELISTEN1_ON") : QStringLiteral("SAS_PRELISTEN1_OFF"),
                      {name});
}

void TBaseSASRemote::HandleLevel(std::uint8_t iFader, std::int8_t iLevel, bool iManual) {
  TSASFaderInfo& info = fFaderInfo[iFader];
  (iManual ? info.ManualLevel : info.Level) = iLevel;
  // The effective volume is the sum of both parts: level -10 and manual level 3 give -7. An
  // unchanged sum ends here, so the repeated answers to the level polling do not run the volume
  // command again.
  const std::int32_t sum = info.Level + info.ManualLevel;
  if (sum == info.LevelSum) return;
  info.LevelSum = sum;
  if (info.SourceName.isEmpty()) return;
  if (info.SourceName == fVTPlayerASource)
    ExecuteCommand(FormatText(QStringLiteral("VT PLAYER A VOLUME %d"), {int(sum)}));
  if (info.SourceName == fVTPlayerBSource)
    ExecuteCommand(FormatText(QStringLiteral("VT PLAYER B VOLUME %d"), {int(sum)}));
}

void TBaseSASRemote::HandleGPIEvent(std::uint8_t iNumber, std::uint8_t iState) {
  const int number = iNumber + 1;
  // The console counts from 0, so its byte 0 is GPI 1. The sum is an int and byte 255 becomes 256
  // without wrapping. The error ends up in the log through ParseInput.
  if (number > SAS_MAX_GPI) throw ERangeError(FormatText(Translate("GPI %d is out of range"), {number}));
  // Only state 1 means on; every other value runs the off command.
  const bool on = iState == 1;
  const QString command = on ? fGPIOnCommand[number - 1] : fGPIOffCommand[number - 1];
  SendMessageWithData(on ? QStringLiteral("SAS_GPI_ON") : QStringLiteral("SAS_GPI_OFF"), {number});
  PostRemoteCommand(command);
}
