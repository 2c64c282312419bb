// What a player panel shows: the texts, colours and buttons of the player's state, the refresh of
// the time while the player plays, and the volume slider.
#include "modules/Playout/GUI/TBasePlayerForm.h"

#include "modules/Playout/GUI/PlaybackTreeView/PlaybackTreeTexts.h"
#include "modules/Playout/GUI/PlayerButtonRules.h"
#include "modules/Audio/GUI/TPeakmeter.h"
#include "modules/Playout/GUI/TPlayerPaintBox.h"

#include "modules/Playout/IPlayerControl.h"
#include "GUI/DrawingTools.h"
#include "GUI/TALButton.h"
#include "GUI/TWaveformDisplay.h"
#include "Playlist/IAudioSource.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/RampCountdown.h"
#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Levels.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Formats/PlayingStates.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QSlider>
#include <QToolTip>

#include <cmath>

namespace {

// Reads the player control and turns what it finds into texts, colours and button sets, then puts
// these on the panel's widgets. UpdateDisplay does this for the whole panel, while timUpdateTimer
// refreshes just the parts that move with time and notices a changed dynamic title. Both gather
// their values while holding a guard on the player control and touch the widgets after letting it
// go. They share fPanelColor and fLastDynamicTitle, so a full refresh keeps the title that the
// timer found last. The volume slider runs the other way round from the fader position, and its
// two methods must mirror each other.
void ApplyLabelFont(QLabel& ioLabel, const TFontSettings& iFont) {
  ioLabel.setFont(ToQFont(iFont));
  QPalette palette = ioLabel.palette();
  palette.setColor(QPalette::WindowText, ToQColor(iFont.Color));
  ioLabel.setPalette(palette);
}

}  // namespace

// PFL wins over every other state. psNext is derived here, from a loaded player that is marked as
// next, so the font tables need entries for both psPFL and psNext.
TPlayerState TBasePlayerForm::DisplayState() {
  if (fPlayerControl->GetPFL()) return psPFL;
  const TPlayerState state = fPlayerControl->GetState();
  return state == psLoaded && fPlayerControl->GetIsNext() ? psNext : state;
}

// During PFL the time, the position and the progress bar follow the PFL source instead of the
// normal one. The result can be null, and callers must check it.
Ref<IAudioSource> TBasePlayerForm::DisplaySource() {
  if (!fPlayerControl->GetPFL()) return fPlayerControl->GetSource();
  return fPlayerControl->GetItem() ? fPlayerControl->GetPFLSource() : nullptr;
}

// Without an item the title is empty, even in the error state. With one, an error message replaces
// the title, and a dynamic title goes in front of the item's own, as in "Song [Station]".
QString TBasePlayerForm::GetTitleText(const QString& iDynamicTitle) {
  const Ref<IPlaylistItem> item = fPlayerControl->GetItem();
  if (!item) return {};
  if (fPlayerControl->GetState() == psError) return fPlayerControl->GetErrorMessage();
  if (!iDynamicTitle.isEmpty()) return iDynamicTitle + QStringLiteral(" [") + item->GetTitle() + u']';
  return item->GetTitle();
}

// The parts add up from left to right: a loaded player that is next, has a cue-in above 0 and is
// in PFL gives "PFL NEXT CUE ", with the trailing blank.
QString TBasePlayerForm::GetStatusText() {
  QString text;
  switch (fPlayerControl->GetState()) {
    case psLoading:
      text = QStringLiteral("LOADING");
      break;
    case psLoaded: {
      if (fPlayerControl->GetIsNext()) text = QStringLiteral("NEXT ");
      const Ref<IPlaylistItem> item = fPlayerControl->GetItem();
      if (item && item->IsCueable() && item->GetEffectiveCuePosition(ptCueIn) > 0) text += QStringLiteral("CUE ");
      break;
    }
    default:
      text = StartedPlayerStateText(fPlayerControl->GetState());
      break;
  }
  return fPlayerControl->GetPFL() ? QStringLiteral("PFL ") + text : text;
}

QString TBasePlayerForm::DisplayDuration(const QString& iFormat, TTimeValue iSeconds) {
  return FormatDuration(iFormat, fOptions.Contains(poTruncateTime), iSeconds);
}

// Gives an empty text unless both the item and the source are cueable. The caller passes the
// source from DisplaySource, so that position and PFL state belong together.
QString TBasePlayerForm::GetTimeText(const Ref<IAudioSource>& iSource) {
  const Ref<IPlaylistItem> item = fPlayerControl->GetItem();
  if (!item || !item->IsCueable() || !iSource || !iSource->IsCueable()) return {};
  const bool pfl = fPlayerControl->GetPFL();
  const TPlayerState state = fPlayerControl->GetState();
  const TTimeValue position = iSource->GetPosition();
  // PFL asks for the ramp countdown whatever the options say. Otherwise poShowRamp is needed, and
  // an idle player also needs poShowRampWhenIdle. An empty ramp text falls through to the normal
  // time.
  if (pfl || (fOptions.Contains(poShowRamp) &&
              (fOptions.Contains(poShowRampWhenIdle) || IsPlayingOrFading(state)))) {
    const QString ramp = FormatRampCountdown(item, position, fTimeFormatRamp, fRampSeparator, false,
                                             fOptions.Contains(poTruncateTime), fOptions.Contains(poNearestRamp));
    if (!ramp.isEmpty()) return fRampPrefix + ramp;
  }
  TTimeValue length = item->GetEffectiveDisplayEnd();
  TPlayerDisplayMode mode = fDisplayMode;
  // In PFL the whole source counts, not the item's display end, and a time of day for the end is
  // replaced by the remaining time.
  if (pfl) {
    length = iSource->GetDuration();
    if (mode == dmBacktime) mode = dmRemain;
  }
  // A source that is still growing has no fixed end to count down to, so this overrides the chosen
  // mode, in PFL too.
  if (iSource->IsGrowing()) mode = dmElapsed;
  switch (mode) {
    case dmElapsed:
      return u'+' + DisplayDuration(fTimeFormatElapsed, position);
    case dmRemain:
      return u'-' + DisplayDuration(fTimeFormatRemain, length - position);
    case dmBoth:
      return DisplayDuration(fTimeFormatElapsed, position) + QStringLiteral(" / ") +
             DisplayDuration(fTimeFormatRemain, length - position);
    case dmBacktime:
      // With a length of 200 s and a position of 30 s, 170 s remain: at 12:00:00 this shows
      // 12:02:50.
      return FormatDateTimeEx(QStringLiteral("hh:nn:ss"), Instance()->FakeNow() + SecondsToDateTime(length - position));
  }
  return {};
}

// Later choices override earlier ones: the state's colour, the item's own or the "next" colour,
// PFL, and last the flashing end warning.
TColor TBasePlayerForm::GetBackgroundColor() {
  const TPlayerState state = fPlayerControl->GetState();
  TColor color = fColors[state];
  bool itemColor = false;
  if (fOptions.Contains(poItemColor) && (state == psLoaded || state == psPaused))
    if (const Ref<IPlaylistItem> item = fPlayerControl->GetItem(); item && item->GetColor() != clNone) {
      color = item->GetColor();
      itemColor = true;
    }
  // An item colour that was used hides the "next" colour. The item's colour counts just for loaded
  // and paused players, so a playing one keeps its state colour.
  if (!itemColor && state == psLoaded && fPlayerControl->GetIsNext()) color = fColors[psNext];
  if (fPlayerControl->GetPFL()) color = fColors[psPFL];
  if (FlashEOFWarning()) color = fColors[psFlashEOF];
  return color;
}

// Tells whether the warning colour is due at this moment. The answer switches between true and
// false as the position advances, so the blinking comes from calling this repeatedly.
bool TBasePlayerForm::FlashEOFWarning() {
  if (!fOptions.Contains(poFlashEOFWarning)) return false;
  Ref<ISourceControl> control;
  // The on-air control is taken while the player plays or fades, even if PFL is on as well. In
  // other states without PFL the control stays null and there is no warning.
  if (IsPlayingOrFading(fPlayerControl->GetState()))
    control = fPlayerControl->GetOnAirSourceControl();
  else if (fPlayerControl->GetPFL() && fPlayerControl->GetItem())
    control = fPlayerControl->GetPFLSourceControl();
  if (!control || !control->IsCueable()) return false;
  const Ref<IAudioSource> source = control->GetSource();
  const Ref<IPlaylistItem> item = control->GetItem();
  const TTimeValue warning = control->GetEOFWarning();
  // A warning time of 0 or less turns the flashing off, and a growing source has no settled end to
  // warn about.
  if (!source || source->IsGrowing() || !item || warning <= 0) return false;
  TTimeValue end = item->GetEffectivePlaybackEnd();
  // With this option an outro cue above 0 takes the place of the playback end, so the warning
  // comes before the outro starts.
  if (Instance()->GetOptions().Contains(goOutroEOFWarning) && item->GetEffectiveCuePosition(ptOutro) > 0)
    end = item->GetEffectiveCuePosition(ptOutro);
  // With an end of 200 s and a warning of 10 s, flashing starts after 190 s: 190.4 doubles to
  // 380.8, cut to 380, which is even and so lit; 190.5 gives 381, which is odd and dark.
  const TTimeValue position = control->GetPosition();
  // Alternates every half second of the item's time.
  return position > end - warning && std::int64_t(std::trunc(position * 2)) % 2 == 0;
}

void TBasePlayerForm::UpdateActiveButtons() {
  fActiveButtons =
      PlayerActiveButtons(fPlayerControl->GetState(), fPlayerControl->GetPFL(), fPlayerControl->GetOptions());
}

void TBasePlayerForm::UpdateEnabledButtons() {
  fEnabledButtons =
      PlayerEnabledButtons(fPlayerControl->GetState(), fPlayerControl->GetPFL(), fPlayerControl->GetOptions());
}

void TBasePlayerForm::UpdateDisplay() {
  TPlayerState displayState = psEmpty;
  TPlayerState state = psEmpty;
  Ref<IPlaylistItem> item;
  QString name, artist, title, time, status;
  TColor color = clNone;
  {
    // All values are read in one guarded block, so that texts, colour and buttons describe the
    // same moment. The widgets are changed after the block ends.
    TUpdateGuard guard(*fPlayerControl);
    displayState = DisplayState();
    state = fPlayerControl->GetState();
    item = fPlayerControl->GetItem();
    name = fPlayerControl->GetCaption();
    artist = item ? item->GetArtist() : QString();
    title = GetTitleText(fLastDynamicTitle);
    time = GetTimeText(DisplaySource());
    status = GetStatusText();
    color = GetBackgroundColor();
    UpdateActiveButtons();
    UpdateEnabledButtons();
  }
  // Sets fPanelColor, which the status line's painting uses as its background, so it comes before
  // pbStatus is updated.
  SetPanelColor(color);
  ApplyDisplayState(displayState);
  lblTitle->setText(title);
  lblArtist->setText(artist);
  lblName->setText(name);
  lblState->setText(status);
  lblTime->setText(time);
  // A panel need not have every button, so empty entries are skipped.
  for (int index = 0; index < kPlayerButtonCount; ++index)
    if (TALGraphicButton* button = fButtons[std::size_t(index)]) {
      button->setEnabled(fEnabledButtons.Contains(TPlayerButton(index)));
      PaintButton(TPlayerButton(index));
      button->update();
    }
  // While the player loads, the waveform gets no item. The comparison below it keeps an unchanged
  // item from being set again at each refresh.
  const Ref<IPlaylistItem> shown = fWaveformOptions.Contains(woVisible) && state != psLoading ? item : nullptr;
  if (fWaveformDisplay && fWaveformDisplay->Item() != shown) fWaveformDisplay->SetItem(shown);
  pbProgressBar->update();
  pbStatus->update();
  UpdateVolumeSlider();
  // The meter shows levels just for the playing, fading and PFL display states. A paused or loaded
  // player mutes it.
  if (fPeakmeter)
    fPeakmeter->SetMuted(displayState != psPlaying && displayState != psFading && displayState != psPFL);
}

void TBasePlayerForm::ApplyDisplayState(TPlayerState iDisplayState) {
  ApplyLabelFont(*lblTitle, fFonts[pfcTitle][iDisplayState]);
  ApplyLabelFont(*lblArtist, fFonts[pfcArtist][iDisplayState]);
  ApplyLabelFont(*lblName, fFonts[pfcName][iDisplayState]);
  ApplyLabelFont(*lblState, fFonts[pfcState][iDisplayState]);
  ApplyLabelFont(*lblTime, fFonts[pfcTime][iDisplayState]);
}

void TBasePlayerForm::SetPanelColor(TColor iColor) {
  // The timer calls this on each refreshing tick, so an unchanged colour must not cost a new
  // palette and a repaint.
  if (iColor == fPanelColor) return;
  fPanelColor = iColor;
  QPalette palette = pnlMain->palette();
  palette.setColor(QPalette::Window, ToQColor(iColor));
  pnlMain->setPalette(palette);
  pnlMain->update();
}

void TBasePlayerForm::timUpdateTimer() {
  bool refresh = false;
  bool newTitle = false;
  TColor color = clNone;
  QString time, status, title;
  {
    TReadGuard guard(*fPlayerControl);
    const bool pfl = fPlayerControl->GetPFL();
    const Ref<IAudioSource> source = DisplaySource();
    // The end time of day moves on with the clock even while the player stands still, so
    // dmBacktime needs the refresh too.
    if (source && (pfl || source->GetIsPlaying() || fDisplayMode == dmBacktime)) {
      refresh = true;
      color = GetBackgroundColor();
      time = GetTimeText(source);
      status = GetStatusText();
    }
    const QString dynamicTitle = source && source->GetCapabilities().Contains(ascDynamicTitle)
                                     ? source->GetDynamicTitle()
                                     : QString();
    // Checked even when no time refresh is due. If the source goes away or has no dynamic title,
    // the text becomes empty, differs from the last one, and the item's own title comes back.
    if (dynamicTitle != fLastDynamicTitle) {
      fLastDynamicTitle = dynamicTitle;
      title = GetTitleText(dynamicTitle);
      newTitle = true;
    }
  }
  if (refresh) {
    SetPanelColor(color);
    lblTime->setText(time);
    lblState->setText(status);
    pbProgressBar->update();
    // The status line's texts are costly to lay out and change about once a second.
    if (time != fTickedTime || status != fTickedStatus || color != fTickedColor) {
      fTickedTime = time;
      fTickedStatus = status;
      fTickedColor = color;
      pbStatus->update();
    }
  }
  if (newTitle) lblTitle->setText(title);
}

void TBasePlayerForm::UpdateVolumeSlider() {
  const float volume = fPlayerControl->GetVolume();
  const int maximum = tbVolume->maximum();
  // Setting the value from code would otherwise emit the slider's change signal, as if the user
  // had moved it.
  const QSignalBlocker blocker(tbVolume);
  // The slider's value 0 is the loudest end. With a maximum of 100, a fader position of 0.75
  // becomes 100 - 75 = 25.
  tbVolume->setValue(maximum - int(std::lround(DecibelToFaderPosition(0, volume) * maximum)));
  tbVolume->setToolTip(QString::number(volume, 'f', 1) + QStringLiteral(" dB"));
}

void TBasePlayerForm::tbVolumeChange(int iPosition) {
  // Undoes the reversal made in UpdateVolumeSlider: 25 of 100 gives 1 - 0.25 = 0.75 as the fader
  // position.
  const double volume = FaderPositionToDecibel(0, 1 - double(iPosition) / tbVolume->maximum());
  fPlayerControl->SetVolume(float(volume));
  const QString hint = QString::number(volume, 'f', 1) + QStringLiteral(" dB");
  tbVolume->setToolTip(hint);
  // The hint pops up at the cursor just while the handle is being dragged. Other changes update
  // the tool tip silently.
  if (tbVolume->isSliderDown()) QToolTip::showText(QCursor::pos(), hint, tbVolume);
}
