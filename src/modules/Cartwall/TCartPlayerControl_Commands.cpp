/*
 * Carries out a cart's transport commands and its VOLUME texts. A command text that equals an item
 * command's name goes to ExecuteItemCommand, which picks Play, Pause, Stop, FadeOut or a mix of
 * them; other text is tried as a volume form. The transport methods call each other inside nested
 * update guards, act on the source control, then set fState and send the messages. Play, Pause and
 * FadeOut decide by the control's own state, while Stop, Click and the toggling commands decide by
 * fState.
 */
#include "modules/Cartwall/TCartPlayerControl.h"

#include "modules/Playout/ISourceControl.h"
#include "Playlist/ICartwallControl.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Levels.h"
#include "Classes/Base/Translate.h"
#include "Classes/Base/ValueText.h"
#include "Classes/Formats/PlayingStates.h"
#include "Classes/Formats/TTrevalonRegExpr.h"
#include "Classes/Logging/ILogger.h"

#include <algorithm>

namespace {

// A number of the VOLUME forms, or iDefault when the group took no part or is no number.
double CartVolumeNumber(const TTrevalonRegExpr& iMatch, int iGroup, double iDefault) {
  double value = iDefault;
  // The default is named again here, so the result doesn't depend on what a failed conversion
  // leaves in value.
  return TryStrToFloatInvariant(iMatch.Match(iGroup), value) ? value : iDefault;
}

}  // namespace

void TCartPlayerControl::Play() {
  TUpdateGuard guard(*this);
  const Ref<ICartwallControl> engine = Engine();
  if (engine && engine->GetOnAirMode() == oamOffAir) {
    if (!engine->GetOptions().Contains(coAutoOnAir)) return;
    // The mode changes before the source control is fetched, because each output mode has a
    // control of its own.
    engine->SetOnAirMode(oamOnAir);
  }
  const Ref<ISourceControl> control = GetCurrentSourceControl();
  if (!control) {
    // A failed load was logged when it failed; a start that comes too early would vanish unsaid.
    if (fState == psLoading)
      Instance()->GetLogger()->SystemLog(
          lcWarning, FormatText(Translate("Cart %d not started: it is still loading"), {fItem->GetIndex()}), false);
    return;
  }
  const TSourceControlState state = control->GetState();
  // A start of a cart that is already running ends here, before any trigger or message goes out
  // twice.
  if (state != scsStopped && state != scsPaused) return;
  // The loop option is set anew at each start, since Click may have taken it off the control
  // during the last run.
  TSourceControlOptions options = control->GetOptions();
  if (fItem->GetOptions().Contains(cioLoop))
    options.Include(scoLoop);
  else
    options.Exclude(scoLoop);
  control->SetOptions(options);
  control->Play();
  SetState(psPlaying);
  SendTriggers(tcOnStart);
  SendMessageWithData(kCartPlayerControlStart, {CartData()});
}

void TCartPlayerControl::Pause() {
  TUpdateGuard guard(*this);
  const Ref<ISourceControl> control = GetCurrentSourceControl();
  if (!control) return;
  if (!IsPlayingOrFading(control->GetState())) return;
  // Read before the control is paused, so the message tells how long the cart had played up to
  // then.
  const double played = control->GetPlaybackDuration();
  control->Pause();
  SetState(psPaused);
  SendTriggers(tcOnStop);
  SendMessageWithData(kCartPlayerControlStop, {CartData(), played});
}

void TCartPlayerControl::Stop() {
  TUpdateGuard guard(*this);
  // Kept because SetState overwrites fState, and the steps below still need to know whether the
  // cart was running or paused.
  const TPlayerState before = fState;
  if (!IsPlayingOrFading(before) && before != psPaused) return;
  const Ref<ISourceControl> current = GetCurrentSourceControl();
  const double played = current ? current->GetPlaybackDuration() : 0;
  // The controls of all modes are stopped, not just the current one, so a cart started in another
  // mode doesn't play on.
  for (const Ref<ISourceControl>& control : fControls)
    if (control) control->Stop();
  SetState(psStopped);
  // A pause already announced the stop and fired the stop triggers; stopping the paused cart
  // does neither again (the additional actions would run twice).
  if (!IsPlayingOrFading(before)) return;
  SendTriggers(tcOnStop);
  SendMessageWithData(kCartPlayerControlStop, {CartData(), played});
}

// Sends only the fade message: the stop triggers and the stop message belong to Pause and Stop.
void TCartPlayerControl::FadeOut() {
  TUpdateGuard guard(*this);
  const Ref<ISourceControl> control = GetCurrentSourceControl();
  if (!control || control->GetState() != scsPlaying) return;
  control->FadeOut();
  SetState(psFading);
  SendMessageWithData(kCartPlayerControlFadeOut, {CartData()});
}

void TCartPlayerControl::StopOrFadeOut() {
  TUpdateGuard guard(*this);
  if (fItem->GetOptions().Contains(cioFadeOnStopCommand))
    FadeOut();
  else
    Stop();
}

void TCartPlayerControl::Click() {
  TUpdateGuard guard(*this);
  switch (fState) {
    case psPlaying: {
      const Ref<ISourceControl> control = GetCurrentSourceControl();
      if (control && fItem->GetOptions().Contains(cioExitLoop) && control->GetOptions().Contains(scoLoop)) {
        // Only the loop is taken away, so the cart plays on. The next click finds scoLoop gone and
        // stops or fades the cart.
        control->SetOptions(control->GetOptions() - TSourceControlOptions{scoLoop});
        return;
      }
      StopOrFadeOut();
      return;
    }
    case psFading:
      Stop();
      return;
    case psPaused:
    case psStopped:
      Play();
      return;
    default:
      return;
  }
}

void TCartPlayerControl::ExecuteItemCommand(TCartwallItemCommand iCommand) {
  TUpdateGuard guard(*this);
  const bool running = IsPlayingOrFading(fState);
  switch (iCommand) {
    case cicClick:
      Click();
      break;
    case cicStart:
      Play();
      break;
    case cicPause:
      Pause();
      break;
    case cicStop:
      StopOrFadeOut();
      break;
    case cicFadeOut:
      FadeOut();
      break;
    case cicStartPause:
      // A fading cart counts as running, so this command pauses it rather than starting it again.
      running ? Pause() : Play();
      break;
    case cicPauseStop:
      fState == psPaused ? Stop() : Pause();
      break;
    case cicStartPauseStop:
      if (running)
        Pause();
      else if (fState == psPaused)
        Stop();
      else
        Play();
      break;
    case cicStartStop:
      if (fState == psPlaying)
        StopOrFadeOut();
      else if (fState == psFading)
        Stop();
      else
        Play();
      break;
    case cicStartFadeOut:
      // A cart that is already fading also reaches Play, which turns down a control that is
      // neither stopped nor paused.
      fState == psPlaying ? FadeOut() : Play();
      break;
    case cicReset:
      if (fState == psPaused) Stop();
      break;
    default:
      // Closing and selecting carts are the engine's commands.
      break;
  }
}

void TCartPlayerControl::ExecuteCommand(const QString& iCommand) {
  // Relies on the command values being contiguous from cicClick to cicSelectDeselect. The names
  // must match exactly, case included.
  for (int command = cicClick; command <= cicSelectDeselect; ++command)
    if (iCommand == GetCartwallItemCommandName(TCartwallItemCommand(command))) {
      ExecuteItemCommand(TCartwallItemCommand(command));
      return;
    }
  ExecuteVolumeCommand(iCommand);
}

// The forms are tried from strict to loose. The last has no end anchor and would also match a
// plain fraction, so it must stay behind the anchored ones.
bool TCartPlayerControl::ExecuteVolumeCommand(const QString& iCommand) {
  TTrevalonRegExpr match;
  const auto number = [&](int iGroup) { return match.Match(iGroup).toDouble(); };
  if (match.Matches(QStringLiteral("^VOLUME\\s+(\\d+)%$"), iCommand)) {
    SetVolume(LinearToDecibel(float(number(1) / 100)));
  } else if (match.Matches(QStringLiteral("^VOLUME\\s+\\+(\\d+)%$"), iCommand)) {
    // Steps are added on the linear scale, not in decibels: at a linear volume of 0.5, "+10%"
    // gives 0.6.
    SetVolume(LinearToDecibel(DecibelToLinear(GetVolume()) + float(number(1) / 100)));
  } else if (match.Matches(QStringLiteral("^VOLUME\\s+\\-(\\d+)%$"), iCommand)) {
    // Held at zero, because a step larger than the volume, such as 0.05 less 0.1, would hand
    // LinearToDecibel a negative value.
    SetVolume(LinearToDecibel(std::max(0.0f, DecibelToLinear(GetVolume()) - float(number(1) / 100))));
  } else if (match.Matches(QStringLiteral("^VOLUME\\s+((\\-)?\\d+(\\.\\d+)?)$"), iCommand)) {
    SetVolume(float(StrToFloatInvariant(match.Match(1))));
  } else if (match.Matches(QStringLiteral("^VOLUME\\s+(\\d+)/(\\d+)$"), iCommand)) {
    // A plain fraction is a fader position, so 1/2 goes through the fader curve as 0.5. A zero
    // divisor leaves the volume alone, yet the text counts as recognized.
    if (number(2) != 0) SetVolume(float(FaderPositionToDecibel(0, number(1) / number(2))));
  } else if (match.Matches(QStringLiteral("^VOLUME\\s+(\\d+)/(\\d+)(/(%|dB)(/(\\-?\\d+)/(\\-?\\d+))?)?"), iCommand)) {
    // No end anchor: whatever follows the last form is ignored.
    if (number(2) == 0) return true;
    const double position = number(1) / number(2);
    if (match.Match(4).toUpper() == QLatin1String("DB")) {
      // Without limits the range is -60 to 0 dB, so 32/128/dB gives -60 + 0.25 * 60 = -45 dB.
      const double low = CartVolumeNumber(match, 6, -60), high = CartVolumeNumber(match, 7, 0);
      SetVolume(float(low + position * (high - low)));
    } else {
      // The limits are percentages here: 1/4/%/20/100 gives 20 + 0.25 * 80 = 40, a linear volume
      // of 0.4.
      const double low = CartVolumeNumber(match, 6, 0), high = CartVolumeNumber(match, 7, 100);
      SetVolume(LinearToDecibel(float((low + position * (high - low)) / 100)));
    }
  } else {
    return false;
  }
  return true;
}
