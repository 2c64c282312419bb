#pragma once

#include "modules/CoreGUI/ScreenObjects/TBaseTimeToolWindowForm.h"

#include "Classes/Formats/TEnumSet.h"

// What the player countdown shows of the audio playing now.
#define TREVALON_TPlayerCountdownType(V) \
  V(pctRemain, "Remaining time")         \
  V(pctElapsed, "Elapsed time")          \
  V(pctDuration, "Duration")             \
  V(pctRamp, "Remaining ramp")           \
  V(pctEOF, "EOF warning")               \
  V(pctOutro, "Remaining time to outro")
TREVALON_ENUM(TPlayerCountdownType, "pct", TREVALON_TPlayerCountdownType)

#define TREVALON_TPlayerCountdownOption(V)                                  \
  V(pcoNearestRamp, "Show only nearest ramp")                               \
  V(pcoEOFWarningAfterEffectiveEnd, "Show EOF warning after effective end") \
  V(pcoOnlyMostRecentPlayer, "Only consider the most recently started player")
TREVALON_ENUM(TPlayerCountdownOption, "pco", TREVALON_TPlayerCountdownOption)
using TPlayerCountdownOptions = TEnumSet<TPlayerCountdownOption>;

// The screen object "PlayerCountdown": one figure of the players the playout counts as active (the
// largest among them, or of the most recently started one only): remaining, elapsed, duration, the
// time to a ramp or to the outro, or the end-of-file warning countdown ("EOF" past the effective
// end). Empty while nothing plays, and then hidden with AutoHide. Keys "CountdownType" and one
// on/off key per option; the text format is kept but not applied.
class TPlayerCountdownToolWindowForm : public TBaseTimeToolWindowForm {
public:
  static const TFormClass& FormClassInfo();

  TPlayerCountdownToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  TToolWindowCapabilities GetCapabilities() const override { return {twcAutoHide}; }
  // The class description with the type's caption.
  QString GetCaption() override;
  // The figure of the active players; also shows or hides the window.
  QString GetTimeText() override;
  Ref<IConfigValues> GetConfig() override;
  // A missing or unknown type keeps the current one; a missing option key reads as off.
  void SetConfig(const Ref<IConfigValues>& iConfig) override;

  TPlayerCountdownType CountdownType() const { return fCountdownType; }
  void SetCountdownType(TPlayerCountdownType iValue) { fCountdownType = iValue; }
  TPlayerCountdownOptions CountdownOptions() const { return fCountdownOptions; }
  void SetCountdownOptions(TPlayerCountdownOptions iValue) { fCountdownOptions = iValue; }

private:
  // The text of the players' largest value (empty when none gives one).
  QString ActivePlayersText();

  TPlayerCountdownType fCountdownType = pctRemain;
  TPlayerCountdownOptions fCountdownOptions{pcoEOFWarningAfterEffectiveEnd};
  // Read once, when the window is made.
  const QString fRampSeparator;
};
