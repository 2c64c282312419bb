/*
 * Translates between the console's serial messages and the program's commands. DataReceived
 * collects bytes, cuts them into frames and passes each to HandleMessage, which updates the stored
 * routing, Go, level and key states and posts a command where a state changed. The routing decides
 * which channel's command runs, so DoActivate asks for it, fader by fader, before the level. In
 * the other direction SetGoStatus and SetPFL send bit masks. Commands are kept by channel, states
 * by fader or OPT key, with fader 1 at index 0.
 */
#include "modules/DMAX/TDMAXRemote.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Objects/TAttribute.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <initializer_list>
#include <thread>

namespace {

constexpr char kSTX = 0x02;
constexpr char kETX = 0x03;
// Changing a command marks this bit only: the running remote keeps its port and states.
constexpr std::uint32_t kCommandChanged = 1;
// Level 0x3000 is 0 dB.
constexpr float kZeroDBLevel = 12288.0F;
// The console wants a pause after each request.
constexpr auto kRequestPause = std::chrono::milliseconds(10);
// Messages are a few bytes long: text beyond this without a frame end is dropped, so that noise
// on the line cannot fill the memory.
constexpr qsizetype kMaxBufferLength = 4 * 1024;

// The data length of a type, -1 for a type framed by its ETX alone ("!" is counted apart).
qsizetype DataLength(char iType) {
  // The length counts the bytes between the type and the ETX. It is needed because data may
  // contain 0x03 itself: when fader 1 is routed to channel 3, the frame is 02 'M' 01 03 03, and
  // only the last byte ends it.
  switch (iType) {
    case 0x01:
      return 6;
    case '3':
    case 'I':
    case 'K':
    case '_':
      return 5;
    case '?':
      return 1;
    case 'M':
      return 2;
    default:
      return -1;
  }
}

QByteArray Bytes(std::initializer_list<char> iBytes) {
  // The explicit length keeps zero bytes, which a C string would end at.
  return QByteArray(iBytes.begin(), qsizetype(iBytes.size()));
}

unsigned Mask(const QByteArray& iMessage) {
  // High byte first, bit 0 for fader 1: 08 01 gives 0x0801, faders 12 and 1. The caller makes sure
  // of four bytes.
  return unsigned(quint8(iMessage.at(2))) << 8 | quint8(iMessage.at(3));
}

QString StatusName(bool iStatus) {
  return iStatus ? QStringLiteral("On") : QStringLiteral("Off");
}

QString CommandKey(TDMAXKey iKey, bool iStatus, int iChannel) {
  // These names are the keys of the saved settings, ending for example in "On5"; with other names,
  // stored commands would no longer be found.
  return FormatText(QStringLiteral("%s%s%d"), {TEnum<TDMAXKey>::ToKey(iKey), StatusName(iStatus), iChannel});
}

QString VolumeKey(int iChannel) {
  return FormatText(QStringLiteral("Volume%d"), {iChannel});
}

void CheckChannel(int iChannel) {
  // 0 is allowed because the routing holds it until the console reports a channel.
  if (iChannel < 0 || iChannel > DMAX_CHANNEL_LAST)
    throw ERangeError(FormatText(Translate("Invalid channel %d"), {iChannel}));
}

void CheckFader(int iFader) {
  if (iFader < 1 || iFader > DMAX_FADER_COUNT) throw ERangeError(FormatText(Translate("Invalid fader %d"), {iFader}));
}

}  // namespace

const TInstanceObjectClass& TDMAXRemote::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDMAXRemote, TBaseComPortRemote>(
      QStringLiteral("TDMAXRemote"), {ClassIDAttribute(QStringLiteral("DMAX")),
                                      ClassDescriptionAttribute(QStringLiteral("Barth D.MAX Serial Interface"))});
  return info;
}

TDMAXRemote::TDMAXRemote(const Ref<IInstanceData>& iInstance) : TBaseComPortRemote(iInstance) {}

// Takes no lock; GetCommand and SetCommand hold their guard while they use the reference.
QString& TDMAXRemote::Command(TDMAXKey iKey, int iChannel, bool iStatus) {
  CheckChannel(iChannel);
  return fCommands[std::size_t(iKey)][std::size_t(iChannel)][iStatus ? 1 : 0];
}

QString& TDMAXRemote::VolumeCommand(int iChannel) {
  CheckChannel(iChannel);
  return fVolumeCommands[std::size_t(iChannel)];
}

QString TDMAXRemote::GetCommand(TDMAXKey iKey, int iChannel, bool iStatus) {
  TReadGuard guard(*this);
  return Command(iKey, iChannel, iStatus);
}

void TDMAXRemote::SetCommand(TDMAXKey iKey, int iChannel, bool iStatus, const QString& iValue) {
  TUpdateGuard guard(*this);
  SetField(Command(iKey, iChannel, iStatus), kCommandChanged, iValue);
}

QString TDMAXRemote::GetVolumeCommand(int iChannel) {
  TReadGuard guard(*this);
  return VolumeCommand(iChannel);
}

void TDMAXRemote::SetVolumeCommand(int iChannel, const QString& iValue) {
  TUpdateGuard guard(*this);
  SetField(VolumeCommand(iChannel), kCommandChanged, iValue);
}

int TDMAXRemote::GetChannelOfFader(int iFader) {
  CheckFader(iFader);
  TReadGuard guard(*this);
  return fInputRouter[std::size_t(iFader - 1)];
}

int TDMAXRemote::GetFaderOfChannel(int iChannel) {
  TReadGuard guard(*this);
  // The search runs from fader 1, so a channel on faders 3 and 7 gives 3.
  const auto found = std::find(fInputRouter.begin(), fInputRouter.end(), iChannel);
  return found == fInputRouter.end() ? 0 : int(found - fInputRouter.begin()) + 1;
}

void TDMAXRemote::SendMask(char iType, unsigned iMask) {
  const char high = char(iMask >> 8 & 0xFF);
  const char low = char(iMask & 0xFF);
  // The mask goes out twice, high byte first: 0x0801 for 'K' is sent as 02 'K' 01 08 01 08 01 03.
  SendToPort(Bytes({kSTX, iType, 0x01, high, low, high, low, kETX}));
}

void TDMAXRemote::SetGoStatus(int iFader, bool iStatus) {
  CheckFader(iFader);
  TUpdateGuard guard(*this);
  // Stored before sending, so a 'K' message reporting the same state back is no change and posts
  // no command.
  fGoStatus[std::size_t(iFader - 1)] = iStatus;
  // The message carries all lamps at once, so the mask is rebuilt from the stored states: faders 1
  // and 3 give 5.
  unsigned mask = 0;
  for (int fader = 1; fader <= DMAX_FADER_COUNT; ++fader)
    if (fGoStatus[std::size_t(fader - 1)]) mask |= 1U << (fader - 1);
  SendMask('K', mask);
}

void TDMAXRemote::SetPFL(int iFader) {
  if (iFader < 0 || iFader > DMAX_FADER_COUNT) return;
  TUpdateGuard guard(*this);
  // Fader 4 gives 8, which leaves the other bits clear. fPFLStatus is not touched, so a report of
  // this PFL from the console counts as a change and posts its command.
  SendMask('3', iFader == 0 ? 0 : 1U << (iFader - 1));
}

void TDMAXRemote::SaveToConfigValues(const Ref<IConfigValues>& oValues) {
  TBaseComPortRemote::SaveToConfigValues(oValues);
  // Only channels 1 to 32 are stored; commands set for other channels last no longer than the
  // object. Empty commands leave no entry.
  for (int channel = DMAX_INPUT_MIN; channel <= DMAX_INPUT_MAX; ++channel) {
    for (const TDMAXKey key : kDMAXKeys)
      for (const bool status : {true, false})
        if (const QString& command = Command(key, channel, status); !command.isEmpty())
          oValues->WriteString(CommandKey(key, status, channel), command);
    if (const QString& command = VolumeCommand(channel); !command.isEmpty())
      oValues->WriteString(VolumeKey(channel), command);
  }
}

void TDMAXRemote::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  TBaseComPortRemote::LoadFromConfigValues(iValues);
  for (int channel = DMAX_INPUT_MIN; channel <= DMAX_INPUT_MAX; ++channel) {
    for (const TDMAXKey key : kDMAXKeys)
      for (const bool status : {true, false}) {
        QString& command = Command(key, channel, status);
        // The present command is the default, so a missing entry leaves it as it is.
        command = iValues->ReadString(CommandKey(key, status, channel), command);
      }
    VolumeCommand(channel) = iValues->ReadString(VolumeKey(channel), VolumeCommand(channel));
  }
}

void TDMAXRemote::DoActivate() {
  // The base class goes first, ahead of the requests to the port. These are 24 with a pause of 10
  // ms after each, so activation holds its thread for at least 240 ms.
  TBaseComPortRemote::DoActivate();
  // The console answers with the routing and the level of each fader.
  for (int fader = 1; fader <= DMAX_FADER_COUNT; ++fader) {
    SendToPort(Bytes({kSTX, 'N', char(fader), kETX}));
    std::this_thread::sleep_for(kRequestPause);
    SendToPort(Bytes({kSTX, 0x02, 0x00, char(fader), kETX}));
    std::this_thread::sleep_for(kRequestPause);
  }
}

void TDMAXRemote::DataReceived(const QByteArray& iData) {
  // Data may arrive in pieces: an incomplete frame stays in the buffer, and each break below waits
  // for the next call to complete it.
  fInBuffer.append(iData);
  while (fInBuffer.contains(kETX)) {
    const qsizetype start = fInBuffer.indexOf(kSTX);
    if (start < 0) {
      fInBuffer.clear();
      return;
    }
    // Drops whatever precedes the STX; from here on the type is at index 1 and the data starts at
    // index 2.
    fInBuffer.remove(0, start);
    if (fInBuffer.size() < 2) break;
    const char type = fInBuffer.at(1);
    qsizetype length = DataLength(type);
    if (type == '!') {
      if (fInBuffer.size() < 3) break;
      length = std::popcount(quint8(fInBuffer.at(2)));
    }
    qsizetype end = -1;
    if (length >= 0) {
      // A frame is STX, type, data and ETX, so three bytes more than its data: five for 'M'.
      if (fInBuffer.size() < length + 3) break;
      // If the expected place holds no ETX, the first one in the buffer ends the frame, so a
      // damaged message cannot block those after it.
      end = fInBuffer.at(length + 2) == kETX ? length + 2 : fInBuffer.indexOf(kETX);
    } else {
      end = fInBuffer.indexOf(kETX);
    }
    // The only ETX was in the dropped bytes before the STX.
    if (end < 0) break;
    const QByteArray message = fInBuffer.mid(1, end - 1);
    // Removed before it is handled, so a message whose handling throws is not met again.
    fInBuffer.remove(0, end + 1);
    HandleMessage(message);
  }
  if (fInBuffer.size() > kMaxBufferLength) fInBuffer.clear();
}

// The message has lost its STX and ETX: the type is at 0, the data from 1. Sizes are checked again
// because a frame ended by an early ETX can be shorter than its type demands.
void TDMAXRemote::HandleMessage(const QByteArray& iMessage) {
  if (iMessage.isEmpty()) return;
  const qsizetype size = iMessage.size();
  switch (iMessage.at(0)) {
    case 'M':
      if (size >= 3) {
        const int fader = quint8(iMessage.at(1));
        if (fader >= 1 && fader <= DMAX_FADER_COUNT) fInputRouter[std::size_t(fader - 1)] = quint8(iMessage.at(2));
      }
      break;
    case 'K':
      if (size >= 4) {
        const unsigned mask = Mask(iMessage);
        for (int fader = 1; fader <= DMAX_FADER_COUNT; ++fader) {
          const bool status = (mask >> (fader - 1) & 1U) != 0;
          bool& stored = fGoStatus[std::size_t(fader - 1)];
          if (stored == status) continue;
          // Stored even while the fader is closed, as HandleLevel needs the Go state when the
          // level arrives.
          stored = status;
          // The fader start needs the fader open too; the level's arrival completes it otherwise.
          if (fVolume[std::size_t(fader - 1)] != 0)
            PostCommand(dkFader, fInputRouter[std::size_t(fader - 1)], status);
        }
      }
      break;
    case 0x01:
      if (size >= 7) {
        const auto levelA = std::uint16_t(quint8(iMessage.at(3)) << 8 | quint8(iMessage.at(4)));
        const auto levelB = std::uint16_t(quint8(iMessage.at(5)) << 8 | quint8(iMessage.at(6)));
        // The higher of the two levels counts: 0x2000 and 0x3000 give 0x3000.
        HandleLevel(quint8(iMessage.at(2)), std::max(levelA, levelB));
      }
      break;
    case '3':
      if (size >= 4 && iMessage.at(1) == 0x01) HandleMask(dkPFL, fPFLStatus, Mask(iMessage));
      break;
    case 'I':
      if (size >= 4) HandleMask(dkNext, fNextStatus, Mask(iMessage));
      break;
    case '_':
      if (size >= 4) HandleMask(dkOPT, fOPTStatus, Mask(iMessage));
      break;
    default:
      break;
  }
}

template <std::size_t N>
void TDMAXRemote::HandleMask(TDMAXKey iKey, TStates<N>& ioStates, unsigned iMask) {
  for (std::size_t i = 0; i < N; ++i) {
    // States from index 16 on have no bit in the mask and are treated as off; the test also keeps
    // the shift within 16 bits.
    const bool status = i < 16 && (iMask >> i & 1U) != 0;
    if (ioStates[i] == status) continue;
    ioStates[i] = status;
    // An OPT key uses its own number as the channel, key 1 being channel 1; the other keys belong
    // to a fader and use the channel routed to it.
    PostCommand(iKey, iKey == dkOPT ? int(i) + 1 : fInputRouter[i], status);
  }
}

void TDMAXRemote::HandleLevel(int iFader, std::uint16_t iLevel) {
  if (iFader < 1 || iFader > DMAX_FADER_COUNT) return;
  const auto index = std::size_t(iFader - 1);
  const int channel = fInputRouter[index];
  std::uint16_t& stored = fVolume[index];
  if (stored != iLevel) {
    // Only crossing zero matters. With Go on, 0 to 500 posts the On command, 500 to 800 nothing
    // and 800 to 0 the Off command. The old level is needed here, so it is replaced afterwards.
    if (fGoStatus[index] && (stored == 0) != (iLevel == 0)) PostCommand(dkFader, channel, iLevel != 0);
    stored = iLevel;
  }
  // Outside the comparison above: a message repeating the same level runs the volume command
  // again.
  if (const QString& command = fVolumeCommands[std::size_t(channel)]; !command.isEmpty())
    PostRemoteCommand(VolumeCommandText(command, iLevel));
}

QString TDMAXRemote::VolumeCommandText(const QString& iCommand, std::uint16_t iLevel) {
  // Level 0 is set apart because its logarithm is minus infinity. Level 6144 is half of 12288 and
  // gives -6.02.
  const float decibels = iLevel == 0 ? -999.0F : 20.0F * std::log10(float(iLevel) / kZeroDBLevel);
  QString text = iCommand;
  text.replace(QStringLiteral("$VALUE"), QString::number(iLevel));
  // QString::number writes a decimal point whatever the user's locale.
  text.replace(QStringLiteral("$DB"), QString::number(double(decibels), 'f', 2));
  return text;
}

void TDMAXRemote::PostCommand(TDMAXKey iKey, int iChannel, bool iStatus) {
  // No CheckChannel here: the channel is either a routed byte, 0 to 255, or an OPT key's number.
  PostRemoteCommand(fCommands[std::size_t(iKey)][std::size_t(iChannel)][iStatus ? 1 : 0]);
}
