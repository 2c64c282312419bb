// What the system's messages do on the console.
#include "modules/SAS/TBaseSASRemote.h"

#include "modules/Playout/IPlayerControl.h"

#include "Playlist/ICartwallControl.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/IMessageDispatcher.h"
#include "Classes/Objects/TBaseMessage.h"

namespace {

const QString kPollVoiceTrackingLevels = QStringLiteral("SAS_POLL_VT_LEVELS");
// About ten rounds a second, each with up to four requests to the console.
constexpr std::uint32_t kPollMilliseconds = 100;

}  // namespace

void TBaseSASRemote::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseRemote::DoProcessMessage(iMessage);
  // Messages still queued when the remote stops do nothing on the console. A pending poll is
  // dropped here as well, which ends its chain.
  if (!Running()) return;
  const QString type = iMessage->GetMessageType();
  if (type == kPlayerControlPFLOn || type == kPlayerControlPFLOff) {
    HandlePlayerPFL(iMessage, type == kPlayerControlPFLOn);
  } else if (VoiceTrackingStarted() &&
             (type == QLatin1String("VT_START") ||
              (type == kPollVoiceTrackingLevels && iMessage->GetSender() == GetObjectID()))) {
    // "VT_START" begins the polling and the remote's own delayed message continues it. The sender
    // check keeps another remote's poll message from starting a further chain here.
    PollVoiceTrackingLevels();
  } else if (type == kCartwallControlOnAirModeChange) {
    HandleCartwallMode(static_cast<TCartwallOnAirMode>(iMessage->GetData(0).toInt()),
                       static_cast<TCartwallOnAirMode>(iMessage->GetData(1).toInt()));
  }
}

void TBaseSASRemote::HandlePlayerPFL(const Ref<IBaseMessage>& iMessage, bool iOn) {
  // Only ordinary players count, not the PFL or error-check players.
  if (iMessage->GetData(0).toInt() != 0) return;
  const int playlist = iMessage->GetData(1).toInt();
  const int player = iMessage->GetData(2).toInt();
  // The indices come from a message and may lie outside the configured players, so they are
  // checked before fPlayerConfig is read.
  if (playlist < 0 || playlist >= int(fPlayerConfig.size()) || player < 0 ||
      player >= int(fPlayerConfig[playlist].size()))
    return;
  const TSASPlayerConfig& config = fPlayerConfig[playlist][player];
  const std::uint8_t fader = FindFader(config.SourceName);
  // Fader 0 means the console has not assigned the player's source; there is nothing to switch
  // then.
  if (fader == 0 || !config.Options.Contains(spoPFL)) return;
  SendFrame(iOn ? SAS_SET_PRELISTEN1_ON : SAS_SET_PRELISTEN1_OFF, SASBytes({fader}));
}

void TBaseSASRemote::PollVoiceTrackingLevels() {
  for (const QString& source : {fVTPlayerASource, fVTPlayerBSource}) {
    const std::uint8_t fader = FindFader(source);
    // The source is skipped for this round only. The next poll looks it up again and finds it once
    // the console has assigned it.
    if (fader == 0) continue;
    SendFrame(SAS_GET_FADER_LEVEL, SASBytes({fader}));
    // Both parts are requested because HandleLevel adds them up to get the player's volume.
    SendFrame(SAS_GET_FADER_LEVEL_MANUAL, SASBytes({fader}));
  }
  // The chain ends with the first poll that finds voice tracking stopped.
  Instance()->GetMessageDispatcher()->PostMessageDelayed(
      GetMessageHandle(), kPollMilliseconds, MakeRef<TBaseMessage>(kPollVoiceTrackingLevels, GetObjectID()));
}

// What the old mode set is undone before the new mode is applied. From PFL to on air, the console
// gets PFL off first, then the fader level and the channel switch, each of these two only if its
// option is set.
void TBaseSASRemote::HandleCartwallMode(TCartwallOnAirMode iOld, TCartwallOnAirMode iNew) {
  const std::uint8_t fader = FindFader(fCartwallSource);
  if (fader == 0) return;
  if (iOld == oamPFL) SendFrame(SAS_SET_PRELISTEN1_OFF, SASBytes({fader}));
  if (iOld == oamOnAir) {
    // -90 dB closes the fader; the fade time is 0.
    if (fCartwallOptions.Contains(scoFaderOff)) SendFrame(SAS_SET_FADER_LEVEL, SASBytes({fader, -90, 0, 0}));
    if (fCartwallOptions.Contains(scoChannelOff)) SendFrame(SAS_EXT_SET_CHANNEL_ON, SASBytes({fader, 0}));
  }
  if (iNew == oamPFL) SendFrame(SAS_SET_PRELISTEN1_ON, SASBytes({fader}));
  if (iNew == oamOnAir) {
    // Level 0 dB with a fade time of 0, the counterpart of the -90 above.
    if (fCartwallOptions.Contains(scoFaderOn)) SendFrame(SAS_SET_FADER_LEVEL, SASBytes({fader, 0, 0, 0}));
    if (fCartwallOptions.Contains(scoChannelOn)) SendFrame(SAS_EXT_SET_CHANNEL_ON, SASBytes({fader, 1}));
  }
}
