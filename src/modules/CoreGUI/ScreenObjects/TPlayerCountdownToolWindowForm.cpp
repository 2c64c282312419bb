/*
 * Turns the active players into one short text for the window. GetTimeText asks ActivePlayersText,
 * which gets a figure per player from PlayerFigure, keeps the largest and formats it once at the
 * end. A ramp takes another path, because its text is made together with its value. The type and
 * the options steer both steps, and no figure is kept between two calls, so a changed type or
 * option shows at the next one.
 */
#include "modules/CoreGUI/ScreenObjects/TPlayerCountdownToolWindowForm.h"

#include "modules/Playout/IPlayerControl.h"

#include "Actions/IPlayoutInstance.h"
#include "Playlist/IAudioSource.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/RampCountdown.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/PlayingStates.h"
#include "Classes/Objects/TReadGuard.h"

#include <algorithm>

namespace {

// What one player gives for a type; a ramp comes with its own text.
struct TPlayerFigure {
  // Stays false when the player has nothing to show for the type; the caller then leaves Value and
  // RampText alone.
  bool HasValue = false;
  TTimeValue Value = 0;
  QString RampText;
  // Set for pctEOF alone, and then HasValue stays false: the position is beyond the effective end.
  bool EndPassed = false;

  void SetValue(TTimeValue iValue) {
    HasValue = true;
    Value = iValue;
  }
};

TPlayerFigure PlayerFigure(IPlayerControl& iPlayer, TPlayerCountdownType iType,
                           TPlayerCountdownOptions iOptions, const QString& iRampSeparator,
                           const QString& iTimeFormat) {
  TPlayerFigure figure;
  // Taken before the first read and held until the return, so that source, item, position and
  // state belong together.
  const TReadGuard guard(iPlayer);
  const Ref<IAudioSource> source = iPlayer.GetSource();
  const Ref<IPlaylistItem> playerItem = iPlayer.GetItem();
  if (!source || !source->IsCueable() || !playerItem || !playerItem->IsPlayable() || !playerItem->IsCueable())
    return figure;
  // The player's item was needed for the checks above; the cue points below come from the source's
  // own item.
  const Ref<IPlaylistItem> item = source->GetItem();
  if (!item) return figure;
  const TTimeValue pos = source->GetPosition();
  const TPlayerState state = iPlayer.GetState();
  switch (iType) {
    case pctRemain:
      // With a display end of 180, position 175 gives 5; position 183 gives 0, not -3.
      figure.SetValue(std::max<TTimeValue>(item->GetEffectiveDisplayEnd() - pos, 0));
      break;
    case pctElapsed:
      // Counted from the cue-in, not from the start of the audio: cue-in 2 and position 10 give 8,
      // and a position before the cue-in gives 0.
      figure.SetValue(std::max<TTimeValue>(pos - item->GetEffectiveCuePosition(ptCueIn), 0));
      break;
    case pctDuration:
      figure.SetValue(item->GetEffectiveDisplayDuration());
      break;
    case pctOutro: {
      const TTimeValue outro = item->GetEffectiveCuePosition(ptOutro);
      // An outro position of 0 or less counts as none and gives 0, as does one already passed;
      // outro 170 at position 160 gives 10.
      figure.SetValue(outro <= 0 || pos >= outro ? 0 : outro - pos);
      break;
    }
    case pctEOF: {
      const TTimeValue warning = iPlayer.GetEOFWarning();
      if (!IsPlayingOrFading(state) || warning <= 0) break;
      const TTimeValue end = item->GetEffectiveDisplayEnd();
      // With end 180 and warning 10 there is no figure up to and including 170; position 175 gives
      // 5, and position 181 gives at most EndPassed, if its option is on.
      if (pos <= end - warning) break;
      if (end >= pos)
        figure.SetValue(end - pos);
      else
        figure.EndPassed = iOptions.Contains(pcoEOFWarningAfterEffectiveEnd);
      break;
    }
    case pctRamp:
      if (!IsPlayingOrFading(state)) break;
      // Set before it is known whether a ramp lies ahead; the call below fills in Value, and
      // ActivePlayersText drops a ramp whose value is 0.
      figure.HasValue = true;
      figure.RampText = FormatRampCountdownForSource(item, source, iOptions.Contains(pcoNearestRamp),
                                                     iTimeFormat, figure.Value, iRampSeparator);
      break;
  }
  return figure;
}

}  // namespace

const TFormClass& TPlayerCountdownToolWindowForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TPlayerCountdownToolWindowForm, TBaseTimeToolWindowForm>(
      QStringLiteral("TPlayerCountdownToolWindowForm"),
      {ClassIDAttribute(QStringLiteral("PlayerCountdown")),
       ClassDescriptionAttribute(QStringLiteral("Player countdown"))});
  return info;
}

TPlayerCountdownToolWindowForm::TPlayerCountdownToolWindowForm(QWidget* iOwner,
                                                               const Ref<IInstanceData>& iInstance)
    : TBaseTimeToolWindowForm(FormClassInfo(), iOwner, iInstance, QStringLiteral("%s"),
                              QStringLiteral("nn:ss")),
      fRampSeparator(iInstance->GetConfig()->ReadString(QStringLiteral("gui"), QStringLiteral("General"),
                                                        QStringLiteral("RampSeparator"),
                                                        QStringLiteral("/"))) {}

QString TPlayerCountdownToolWindowForm::GetCaption() {
  return FormatText(QStringLiteral("%s (%s)"), {TBaseTimeToolWindowForm::GetCaption(),
                                                TEnum<TPlayerCountdownType>::ToCaption(fCountdownType)});
}

QString TPlayerCountdownToolWindowForm::GetTimeText() {
  const QString text = ActivePlayersText();
  // The text has to be made first, since an empty one hides the window under fAutoHide. An
  // inactive window is hidden whatever the text.
  setVisible(fActive && (!text.isEmpty() || !fAutoHide));
  // The text format is not applied: the figure stands alone.
  return text;
}

QString TPlayerCountdownToolWindowForm::ActivePlayersText() {
  const Ref<IPlayoutInstance> playout = Supports<IPlayoutInstance>(Instance());
  if (!playout) return {};
  const std::vector<Ref<IInterface>> players = playout->GetActivePlayers();
  if (players.empty()) return {};
  TTimeValue best = 0;
  QString rampText;
  bool endPassed = false;
  for (const Ref<IInterface>& entry : players) {
    if (const Ref<IPlayerControl> player = Supports<IPlayerControl>(entry)) {
      const TPlayerFigure figure =
          PlayerFigure(*player, fCountdownType, fCountdownOptions, fRampSeparator, fTimeFormat);
      endPassed = endPassed || figure.EndPassed;
      if (fCountdownType == pctRamp) {
        // Strictly greater than a start of 0: a ramp of 0 leaves rampText empty, and of two equal
        // ramps the first one listed stays.
        if (figure.HasValue && figure.Value > best) {
          best = figure.Value;
          rampText = figure.RampText;
        }
      } else if (figure.HasValue) {
        best = std::max(best, figure.Value);
      }
    }
    // Outside the player check, so the first entry ends the loop even if it gave no figure. The
    // option relies on GetActivePlayers listing the most recently started player first.
    if (fCountdownOptions.Contains(pcoOnlyMostRecentPlayer)) break;
  }
  switch (fCountdownType) {
    case pctRamp:
      return rampText;
    case pctEOF:
      // A running countdown goes before a passed end: with one player 3 before its end and another
      // beyond it, the 3 is shown.
      if (best > 0) return FormatDuration(fTimeFormat, true, best);
      return endPassed ? QStringLiteral("EOF") : QString();
    default:
      // These types format best even when it is 0, so once there is an active player they show a
      // zero time rather than an empty text.
      return FormatDuration(fTimeFormat, true, best);
  }
}

Ref<IConfigValues> TPlayerCountdownToolWindowForm::GetConfig() {
  const Ref<IConfigValues> values = TBaseTimeToolWindowForm::GetConfig();
  values->WriteString(QStringLiteral("CountdownType"), TEnum<TPlayerCountdownType>::ToKey(fCountdownType));
  TPlayerCountdownOptions::ToConfigValues(*values, fCountdownOptions);
  return values;
}

void TPlayerCountdownToolWindowForm::SetConfig(const Ref<IConfigValues>& iConfig) {
  TBaseTimeToolWindowForm::SetConfig(iConfig);
  fCountdownType = TEnum<TPlayerCountdownType>::FromKey(iConfig->ReadString(QStringLiteral("CountdownType")),
                                                        fCountdownType);
  // The fallback is the empty set, not the current options: a configuration without option keys
  // also turns off pcoEOFWarningAfterEffectiveEnd, which a new window has on.
  fCountdownOptions =
      TPlayerCountdownOptions::FromConfigValues(*iConfig, TPlayerCountdownOptions::NoValues());
}
