/*
 * Derives a player panel's lit and usable buttons purely from the arguments, keeping no state, so
 * callers must ask again whenever the state, PFL or options change.
 */
#include "modules/Playout/GUI/PlayerButtonRules.h"

#include "Classes/Formats/PlayingStates.h"

TPlayerButtons PlayerActiveButtons(TPlayerState iState, bool iPFL, TPlayerControlOptions iOptions) {
  // False only for a player in PFL without poIndependentPFL; Stop and Pause then stay unlit.
  const bool onAir = iOptions.Contains(poIndependentPFL) || !iPFL;
  TPlayerButtons active;
  if (iState == psPlaying) active.Include(btnStart);
  if (iState == psLoaded && onAir) active.Include(btnStop);
  if (iState == psFading) active.Include(btnFadeOut);
  if (iState == psPaused && onAir) active.Include(btnPause);
  if (iPFL) active.Include(btnPFL);
  if (iOptions.Contains(poLoopAudio) && iState != psEmpty && iState != psError) active.Include(btnLoop);
  return active;
}

TPlayerButtons PlayerEnabledButtons(TPlayerState iState, bool iPFL, TPlayerControlOptions iOptions) {
  const bool independent = iOptions.Contains(poIndependentPFL);
  const bool onAir = independent || !iPFL;
  const bool hasItem = iState != psEmpty && iState != psError;
  TPlayerButtons enabled;
  if (hasItem && onAir) enabled += TPlayerButtons{btnStart, btnStop, btnFadeOut, btnPause};
  // Tests psEmpty rather than hasItem, so psError alone does not rule out Close.
  if (iState != psEmpty && !IsPlayingOrFading(iState)) enabled.Include(btnClose);
  // Without poIndependentPFL, PFL is offered only in these three states, so not while playing.
  if (hasItem && (independent || iState == psLoaded || iState == psEOF || iState == psPaused))
    enabled.Include(btnPFL);
  if (hasItem) enabled.Include(btnLoop);
  if (iState != psEmpty && !IsPlayingOrFading(iState) && iState != psError && onAir)
    enabled.Include(btnReset);
  return enabled;
}
