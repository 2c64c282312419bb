/*
 * Turns the bytes of the serial line into commands: DataReceived cuts them into lines, ProcessLine
 * decodes a line and tracks the channel's state, and Post hands the matching command to the base
 * class. Commands live in two tables. The configured one is read and changed through the accessors
 * and stored in the configuration; the other is the copy taken at activation, which is what Post
 * reads. An edit therefore takes effect only with the next activation.
 */
#include "modules/Sonifex/TSonifexS0Remote.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Objects/TAttribute.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"

namespace {

// Lines are a few bytes long: text without CR beyond this is no line of the mixer and is dropped,
// so that noise on the line cannot fill the memory.
constexpr qsizetype kMaxLineLength = 4 * 1024;

}  // namespace

const TInstanceObjectClass& TSonifexS0Remote::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TSonifexS0Remote, TBaseComPortRemote>(
      QStringLiteral("TSonifexS0Remote"),
      {ClassIDAttribute(QStringLiteral("SonifexS0")), ClassDescriptionAttribute(QStringLiteral("Sonifex S0"))});
  return info;
}

// Saving and loading both build their keys here, so a changed format would no longer find the
// commands stored before.
QString TSonifexS0Remote::EventKey(int iChannel, TS0ChannelEvent iEvent) {
  return FormatText(QStringLiteral("Channel%d%s"), {iChannel, TEnum<TS0ChannelEvent>::ToKey(iEvent)});
}

// Returns a reference into the configured table and takes no lock itself; the public getter and
// setter take their guard before they call it. Channels 0 and 10 raise, channel 9 is index 8.
QString& TSonifexS0Remote::Command(int iChannel, TS0ChannelEvent iEvent) {
  if (iChannel < 1 || iChannel > SONIFEX_CHANNEL_COUNT)
    throw ERangeError(FormatText(Translate("Invalid channel %d"), {iChannel}));
  return fCommands[std::size_t(iChannel - 1)][std::size_t(iEvent)];
}

QString TSonifexS0Remote::GetEventCommand(int iChannel, TS0ChannelEvent iEvent) {
  TReadGuard guard(*this);
  // The returned string is copied while the guard is still held.
  return Command(iChannel, iEvent);
}

void TSonifexS0Remote::SetEventCommand(int iChannel, TS0ChannelEvent iEvent, const QString& iValue) {
  TUpdateGuard guard(*this);
  // The flag makes the change one that restarts the remote, which is needed because Post works
  // with the copy taken at activation.
  SetField(Command(iChannel, iEvent), kRestartChanged, iValue);
}

void TSonifexS0Remote::SaveToConfigValues(const Ref<IConfigValues>& oValues) {
  TBaseComPortRemote::SaveToConfigValues(oValues);
  for (int channel = 1; channel <= SONIFEX_CHANNEL_COUNT; ++channel)
    for (const TS0ChannelEvent event : kS0ChannelEvents)
      oValues->WriteString(EventKey(channel, event), Command(channel, event));
}

void TSonifexS0Remote::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  TBaseComPortRemote::LoadFromConfigValues(iValues);
  for (int channel = 1; channel <= SONIFEX_CHANNEL_COUNT; ++channel)
    for (const TS0ChannelEvent event : kS0ChannelEvents)
      Command(channel, event) = iValues->ReadString(EventKey(channel, event));
}

void TSonifexS0Remote::DoActivate() {
  // Before the port is observed, so that no line meets the state of the last run.
  fInBuffer.clear();
  // Every channel starts as fader closed and start inactive, whatever the mixer's position, until
  // its lines say otherwise.
  fChannelInfo = {};
  {
    std::lock_guard lock(fRunMutex);
    fRunCommands = fCommands;
  }
  TBaseComPortRemote::DoActivate();
}

// A block may hold part of a line or several lines. The blocks "#2" and "1\r\n#b1\r" give "#21",
// then "#b1" once its leading LF is removed; an unfinished rest waits for the next block.
void TSonifexS0Remote::DataReceived(const QByteArray& iData) {
  fInBuffer.append(iData);
  for (qsizetype end = fInBuffer.indexOf('\r'); end >= 0; end = fInBuffer.indexOf('\r')) {
    QByteArray line = fInBuffer.left(end);
    fInBuffer.remove(0, end + 1);
    // The LF of a CR LF line end, wherever the blocks were cut.
    if (line.startsWith('\n')) line.remove(0, 1);
    ProcessLine(line);
  }
  // Checked after the complete lines are taken out, so only the unfinished rest counts towards the
  // limit.
  if (fInBuffer.size() > kMaxLineLength) fInBuffer.clear();
}

void TSonifexS0Remote::Post(int iChannel, TS0ChannelEvent iEvent) {
  QString command;
  {
    std::lock_guard lock(fRunMutex);
    // No range check here: ProcessLine passes channels 1 to 9 only. The command is copied so that
    // the mutex is free again before it is posted.
    command = fRunCommands[std::size_t(iChannel - 1)][std::size_t(iEvent)];
  }
  PostRemoteCommand(command);
}

void TSonifexS0Remote::ProcessLine(const QByteArray& iLine) {
  // The length test comes first, as the reads at 0 and 2 rely on it. The digits 1 to 9 match
  // SONIFEX_CHANNEL_COUNT, which keeps the index below within 0 to 8.
  if (iLine.size() != 3 || iLine.at(0) != '#' || iLine.at(2) < '1' || iLine.at(2) > '9') return;
  const int channel = iLine.at(2) - '0';
  TChannelState& state = fChannelInfo[std::size_t(channel - 1)];
  switch (iLine.at(1)) {
    case 'b':
      Post(channel, cePFLOn);
      break;
    case 'c':
      Post(channel, cePFLOff);
      break;
    case '2':
      state.FaderOpen = true;
      Post(channel, ceFaderOpen);
      // A start pressed while the fader was closed counts now: "#11" then "#21" posts start
      // button, fader open and fader+start on, in that order.
      if (state.StartActive) Post(channel, ceFaderStartOn);
      break;
    case '3':
      state.FaderOpen = false;
      Post(channel, ceFaderClose);
      // StartActive stays set, so opening the fader again posts ceFaderStartOn without another
      // press.
      if (state.StartActive) Post(channel, ceFaderStartOff);
      break;
    case '1':
      Post(channel, ceStartButton);
      // With the fader open, a press always means on, and a repeated press posts ceFaderStartOn
      // again. With it closed, a press only toggles the state for the next opening, so two presses
      // cancel each other.
      if (state.FaderOpen) {
        state.StartActive = true;
        Post(channel, ceFaderStartOn);
      } else {
        state.StartActive = !state.StartActive;
      }
      break;
    default:
      break;
  }
}
