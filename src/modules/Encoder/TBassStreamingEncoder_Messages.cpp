// What the encoder hears: the instance's on-air and PFL changes, items starting on air, titles of
// relayed streams, device configuration changes, the high-priority input's activity and the
// ENCODER text commands; and connecting, which the ON AIR links tie to the instance.

#include "modules/Encoder/TBassStreamingEncoder.h"

#include "modules/Encoder/IEncoderConnectionList.h"
#include "modules/Audio/IBassMixer.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Formats/DataStructureTools.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Logging/LoggerMessages.h"
#include "Classes/Objects/IBaseMessage.h"
#include "platform/audio/AudioLibrary.h"

// Runs under the update guard and acts only from esDisconnected, so a second call changes nothing;
// the bool argument is not read. fState is already esConnected when the reverse link puts the
// instance on air. An INSTANCE_ONAIRCHANGE that comes back through eoLinkOnAir therefore ends at
// the state check instead of going round in a loop.
void TBassStreamingEncoder::Connect(bool) {
  TUpdateGuard guard(*this);
  if (fState != esDisconnected) return;
  fConnections->SetActive(true);
  fState = esConnected;
  AddChanged(kStateChanged);
  if (fOptions.Contains(eoLinkOnAirReverse)) Instance()->SetOnAir(true);
}

// Mirror of Connect with the same protection against the two links calling each other: the state
// is esDisconnected before the instance is taken off air.
void TBassStreamingEncoder::Disconnect() {
  TUpdateGuard guard(*this);
  if (fState != esConnected) return;
  fConnections->SetActive(false);
  fState = esDisconnected;
  AddChanged(kStateChanged);
  if (fOptions.Contains(eoLinkOnAirReverse)) Instance()->SetOnAir(false);
}

// Turns the collected change bits into work on the audio graph. A device configuration change sets
// the local output and live input bits, so all four updates run; a plain connect sets only
// kStateChanged and reaches just the chain hold.
void TBassStreamingEncoder::IncUpdateState() {
  TUpdateObject::IncUpdateState();
  const std::uint32_t changed = PendingChanges();
  if (changed & kLocalOutputChanged) {
    UpdateLocalOutput(false);
    UpdateProgrammeCopy();
  }
  if (changed & kLiveInputsChanged) UpdateInputRecording();
  // Comes last because it ends in PlugLocalOutput, which needs the device and playback channel
  // that UpdateLocalOutput may just have replaced.
  if (changed & (kLocalOutputChanged | kLiveInputsChanged | kConnectionsChanged | kStateChanged)) UpdateChainHold();
}

// Fades the player, line and mic mix out while the high-priority input plays and back to full
// volume afterwards. fPlayerLineMicMuted holds the target and changes at once, while the slide may
// still be running.
void TBassStreamingEncoder::FadeUnderHighPriority(bool iHighPriorityPlays) {
  // The duration is clamped before the cast to unsigned: -1 would otherwise become 4294967295 and
  // the fade would practically never end.
  AudioChannelSlideAttribute(fMixers[smPlayerLineMic].PullChannel, aaVolume, iHighPriorityPlays ? 0.0f : 1.0f,
                             std::uint32_t(std::max(fHighPriorityFadeDuration, 0)));
  fPlayerLineMicMuted = iHighPriorityPlays;
}

void TBassStreamingEncoder::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TUpdateObject::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  // The first row that matches wins; a row whose option is off lets the message fall through.
  if (type == QLatin1String("INSTANCE_ONAIRCHANGE") && fOptions.Contains(eoLinkOnAir)) {
    // Data 0 carries the new on-air state.
    if (iMessage->GetData(0).toBool())
      Connect(true);
    else
      Disconnect();
  } else if (type == QLatin1String("INSTANCE_SHUTDOWN")) {
    Disconnect();
  } else if (type == QLatin1String("INSTANCE_PFLON") && fOptions.Contains(eoPFLMute)) {
    // PFL on and off each set a fixed state; the output's state from before the PFL is not
    // remembered.
    SetLocalOutputEnabled(false);
  } else if (type == QLatin1String("INSTANCE_PFLOFF") && fOptions.Contains(eoPFLMute)) {
    SetLocalOutputEnabled(true);
  } else if (type == kItemStartMessage) {
    // Data 0 is the started item and data 1 its region. An item without IPlaylistItem is passed on
    // as null.
    fConnections->ItemStarted(Supports<IPlaylistItem>(iMessage->GetData(0).value<Ref<IBasePlaylistItem>>()),
                              iMessage->GetData(1).toInt());
  } else if (type == kItemCurrentTitleMessage && fOptions.Contains(eoForwardMetadata)) {
    fConnections->SetStreamTitle(iMessage->GetData(2).toString(), false);
  } else if (iMessage->GetSender() == fConnections->GetObjectID()) {
    // Taken whatever the message type, as long as no row above matched. The number of connections
    // is one of the things that decide whether the chain must be held.
    AddChanged(kConnectionsChanged);
  } else if (type == QLatin1String("EXECUTE")) {
    ExecuteCommand(iMessage->GetData(0).toString());
  } else if (type == QLatin1String("AUDIODEVICECONFIG_CHANGE")) {
    // Only marks what to look at again; IncUpdateState then resolves the devices.
    AddChanged(kLocalOutputChanged | kLiveInputsChanged);
  } else if (iMessage->GetSender() == fInputInfo[eiHighPriority].MixerInterface->GetObjectID()) {
    if (type == kMixerActive)
      FadeUnderHighPriority(true);
    else if (type == kMixerInactive)
      FadeUnderHighPriority(false);
  }
}

// Commands are compared exactly and with case, and unknown text is ignored without an error. Only
// the input and connection commands, which carry a name or number, are passed on by their prefix.
void TBassStreamingEncoder::ExecuteCommand(const QString& iCommand) {
  if (iCommand == QLatin1String("ENCODER CONNECT"))
    Connect(true);
  else if (iCommand == QLatin1String("ENCODER DISCONNECT"))
    Disconnect();
  else if (iCommand == QLatin1String("ENCODER CONNECT/DISCONNECT")) {
    // Any state but esConnected counts as off here, though Connect itself acts only from
    // esDisconnected.
    if (fState != esConnected)
      Connect(true);
    else
      Disconnect();
  } else if (iCommand == QLatin1String("ENCODER LOCALOUTPUT ON"))
    SetLocalOutputEnabled(true);
  else if (iCommand == QLatin1String("ENCODER LOCALOUTPUT OFF"))
    SetLocalOutputEnabled(false);
  else if (iCommand == QLatin1String("ENCODER LOCALOUTPUT ON/OFF"))
    SetLocalOutputEnabled(!fLocalOutputEnabled);
  else if (iCommand.startsWith(QLatin1String("ENCODER INPUT")))
    ExecuteInputCommand(iCommand);
  else if (iCommand.startsWith(QLatin1String("ENCODER CONNECTION ")))
    ExecuteConnectionCommand(iCommand);
}

// Builds the three possible commands for each input from its enum key in upper case, so the key
// Mic answers to "ENCODER INPUT MIC ON". A new enum value below kEncoderInputCount gets its
// commands without a change here. Returns false when no input matched, which ExecuteCommand does
// not look at.
bool TBassStreamingEncoder::ExecuteInputCommand(const QString& iCommand) {
  for (int index = 0; index < kEncoderInputCount; ++index) {
    const auto input = static_cast<TEncoderInput>(index);
    const QString prefix =
        QStringLiteral("ENCODER INPUT ") + EnumValueToKey(&EnumTypeInfo<TEncoderInput>(), index).toUpper();
    if (iCommand == prefix + QLatin1String(" ON"))
      SetInputEnabled(input, true);
    else if (iCommand == prefix + QLatin1String(" OFF"))
      SetInputEnabled(input, false);
    else if (iCommand == prefix + QLatin1String(" ON/OFF"))
      SetInputEnabled(input, !fInputInfo[std::size_t(index)].Enabled);
    else
      continue;
    // Reached only after one of the three branches has run, since the others continue with the
    // next input.
    return true;
  }
  return false;
}

// Numbers in the commands count from 1 and list indexes from 0: "ENCODER CONNECTION 2 OFF"
// captures 2 and switches index 1 off. The number 0, or one too large for an int, which toInt
// turns into 0, ends up as index -1.
void TBassStreamingEncoder::ExecuteConnectionCommand(const QString& iCommand) {
  Ref<IStrings> match;
  // A number outside the list raises the list's index error here; the queue reports it, and
  // nothing changes.
  if (RegExprMatchToStrings(QStringLiteral("^ENCODER CONNECTION (\\d+) ON$"), iCommand, match))
    fConnections->GetItem(match->GetItem(1).toInt() - 1)->SetEnabled(true);
  else if (RegExprMatchToStrings(QStringLiteral("^ENCODER CONNECTION (\\d+) OFF$"), iCommand, match))
    fConnections->GetItem(match->GetItem(1).toInt() - 1)->SetEnabled(false);
  else if (RegExprMatchToStrings(QStringLiteral("^ENCODER CONNECTION (\\d+) ON/OFF$"), iCommand, match)) {
    // One reference serves both the read and the write, so the toggle stays on the same connection
    // even if the list changes in between.
    const Ref<IEncoderConnection> connection = fConnections->GetItem(match->GetItem(1).toInt() - 1);
    connection->SetEnabled(!connection->GetEnabled());
  }
}
