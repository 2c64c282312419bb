// The commands of a player: the owner's command path with its toggles folded, and the text commands
// addressed to the player's command ID.
#include "modules/Playout/TPlayerControl.h"

#include "Classes/Base/Levels.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/ValueText.h"
#include "Classes/Formats/SwitchedSet.h"
#include "Classes/Formats/TTrevalonRegExpr.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Objects/TMessageQueue.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// The plain command a toggle stands for in a state.
TPlayerCommand FoldPlayerCommand(TPlayerCommand iCommand, TPlayerState iState, bool iPFL) {
  switch (iCommand) {
    case pcStartPause:
      return iState == psPlaying || iState == psEOF ? pcPause : pcStart;
    case pcPauseStop:
      return iState == psPlaying ? pcPause : pcStop;
    case pcStartPauseStop:
      // From psLoaded, repeated use gives start, pause, then start again. States not named here,
      // such as psFading, psEOF or psStopped, give a stop.
      if (iState == psEmpty || iState == psLoaded || iState == psPaused) return pcStart;
      return iState == psPlaying ? pcPause : pcStop;
    case pcStartStop:
      return iState == psPlaying || iState == psEOF || iState == psError || iState == psPaused ? pcStop
                                                                                               : pcStart;
    case pcStartFadeOut:
      return iState == psPlaying || iState == psEOF || iState == psError || iState == psPaused ? pcFadeOut
                                                                                               : pcStart;
    case pcPFLOnOff:
      return iPFL ? pcPFLOff : pcPFLOn;
    default:
      return iCommand;
  }
}

// The value of a fraction n/m between two ends.
double VolumeFraction(const QString& iNumerator, const QString& iDenominator, double iMin, double iMax) {
  // The denominator must not be zero; the callers check it first. For 1/4 between -60 and 0 this
  // gives -60 + 60 * 1 / 4 = -45.
  return iMin + (iMax - iMin) * iNumerator.toDouble() / iDenominator.toDouble();
}

double GroupOr(const TTrevalonRegExpr& iMatch, int iGroup, double iDefault) {
  const QString text = iMatch.Match(iGroup);
  return text.isEmpty() ? iDefault : text.toDouble();
}

}  // namespace

// Nothing is carried out here: the owner's handler gets the folded command, so pcStartPause in
// psPlaying arrives there as pcPause. Without a handler the command is dropped.
void TPlayerControl::ExecutePlayerCommand(TPlayerCommand iCommand) {
  TUpdateGuard guard(*this);
  if (!fOnPlayerCommand) return;
  const TPlayerCommand command = FoldPlayerCommand(iCommand, fState, fPFL);
  // The handler may replace itself: call a copy.
  const TPlayerControlPlayerCommandEvent handler = fOnPlayerCommand;
  // fState is read again after this call, because the handler may have changed it; only a player
  // that is then in psLoading keeps the start waiting. PFL commands leave a waiting start alone.
  handler(this, command);
  // A start while the item opens finds nothing to start: the owner is asked again once the item
  // is open (a stop, pause, fade, reset or close meanwhile drops it).
  if (command == pcStart)
    fStartWhenLoaded = fState == psLoading;
  else if (command != pcPFLOn && command != pcPFLOff)
    fStartWhenLoaded = false;
}

// Ends only the queue's observation of the remote controller; ExecuteCommand can still be called
// directly.
void TPlayerControl::TakeCommandsFromOwner() {
  if (const Ref<IRemoteController> remote = Instance()->GetRemoteController(); remote && MessageQueue())
    MessageQueue()->EndObserve(remote.Get());
}

void TPlayerControl::ExecuteCommand(const QString& iCommand) {
  TUpdateGuard guard(*this);
  // An empty ID would leave a prefix of one space, so such a player takes no text commands.
  if (fCommandID.isEmpty()) return;
  if (ExecuteVolumeCommand(iCommand) || ExecuteOptionCommand(iCommand)) return;
  // The ID is escaped so that its characters count literally, and the space after it keeps player
  // "P1" from taking a command for "P10".
  const QString prefix = QLatin1Char('^') + QRegularExpression::escape(fCommandID) + QLatin1Char(' ');
  TTrevalonRegExpr regExpr;
  regExpr.SetInputString(iCommand);
  // Needs the values from pcNone to pcClose to be contiguous. Toggles are matched by name too and
  // folded in ExecutePlayerCommand.
  for (int command = pcNone; command <= pcClose; ++command) {
    const auto value = static_cast<TPlayerCommand>(command);
    if (regExpr.Matches(prefix + QRegularExpression::escape(GetPlayerCommandName(value)) +
                        QLatin1Char('$'))) {
      ExecutePlayerCommand(value);
      return;
    }
  }
}

// True means that the text was a volume command, even if the volume stayed as it was;
// ExecuteCommand then tries nothing else.
bool TPlayerControl::ExecuteVolumeCommand(const QString& iCommand) {
  const QString prefix =
      QLatin1Char('^') + QRegularExpression::escape(fCommandID) + QStringLiteral(" VOLUME\\s+");
  TTrevalonRegExpr match;
  match.SetInputString(iCommand);
  if (match.Matches(prefix + QStringLiteral("(\\d+)%$"))) {
    SetVolume(LinearToDecibel(static_cast<float>(match.Match(1).toDouble() / 100)));
  } else if (match.Matches(prefix + QStringLiteral("\\+(\\d+)%$"))) {
    // Relative steps add to the linear factor, not to the decibels: at a factor of 0.5, +10% gives
    // 0.6.
    SetVolume(
        LinearToDecibel(static_cast<float>(DecibelToLinear(fVolume) + match.Match(1).toDouble() / 100)));
  } else if (match.Matches(prefix + QStringLiteral("\\-(\\d+)%$"))) {
    // Held at 0 so that a large step cannot make the factor negative: 0.05 less 10% gives 0.
    const double linear = std::max(0.0, DecibelToLinear(fVolume) - match.Match(1).toDouble() / 100);
    SetVolume(LinearToDecibel(static_cast<float>(linear)));
  } else if (match.Matches(prefix + QStringLiteral("((\\-)?\\d+(\\.\\d+)?)$"))) {
    SetVolume(static_cast<float>(StrToFloatInvariant(match.Match(1))));
  } else if (match.Matches(prefix + QStringLiteral("(\\d+)/(\\d+)$"))) {
    // A bare fraction is a fader position from 0 to 1, so 3/4 becomes 0.75. With a zero
    // denominator the volume stays.
    if (match.Match(2).toDouble() != 0)
      SetVolume(static_cast<float>(
          FaderPositionToDecibel(0, VolumeFraction(match.Match(1), match.Match(2), 0, 1))));
  } else if (match.Matches(prefix + QStringLiteral("(\\d+)/(\\d+)(/(%|dB)(/(\\-?\\d+)/(\\-?\\d+))?)?"))) {
    if (match.Match(2).toDouble() == 0) return true;
    // Groups 6 and 7 are the optional ends in the chosen unit: 1/2/dB/-40/0 gives -40 + 40 * 1 / 2
    // = -20 dB. Without them the range is -60 to 0 dB, or 0 to 100 percent.
    if (match.Match(4).toUpper() == QLatin1String("DB")) {
      SetVolume(static_cast<float>(
          VolumeFraction(match.Match(1), match.Match(2), GroupOr(match, 6, -60), GroupOr(match, 7, 0))));
    } else {
      const double percent =
          VolumeFraction(match.Match(1), match.Match(2), GroupOr(match, 6, 0), GroupOr(match, 7, 100));
      SetVolume(LinearToDecibel(static_cast<float>(percent / 100)));
    }
  } else {
    return false;
  }
  return true;
}

bool TPlayerControl::ExecuteOptionCommand(const QString& iCommand) {
  TTrevalonRegExpr match;
  match.SetInputString(iCommand);
  if (!match.Matches(QLatin1Char('^') + QRegularExpression::escape(fCommandID) +
                     QStringLiteral(" OPTION\\s+(.*)\\s+(ON|OFF|ON/OFF)$")))
    return false;
  const QString key = match.Match(1).toUpper();
  const QString action = match.Match(2);
  for (int option = 0; option <= poResetLoop; ++option) {
    const auto value = static_cast<TPlayerControlOption>(option);
    // Only options in fRuntimeOptions can be switched by text; the key is compared without regard
    // to case.
    if (!fRuntimeOptions.Contains(value) || TEnum<TPlayerControlOption>::ToKey(value).toUpper() != key)
      continue;
    SetOptions(SwitchedSet(fOptions, value, action));
  }
  // An unknown or excluded key still counts as handled, so the text is not tried as a command
  // word.
  return true;
}
