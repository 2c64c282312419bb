/*
 * Offers a slider in place of a waveform for cueing an item. A move by the user goes through
 * PositionChanged to SetPosition, and TimerTick moves the slider along with the player. Both
 * directions raise the same valueChanged signal, so fDontSeek is set around moves made by the code
 * to keep them from seeking.
 */
#include "GUI/Editors/TTextCueEditorForm.h"

#include "Playlist/IPlaylistItem.h"
#include "modules/Playout/ISourceControl.h"

#include <QSlider>

#include <algorithm>
#include <cmath>

const TFormClass& TTextCueEditorForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TTextCueEditorForm, TBaseCueEditorForm>(
      QStringLiteral("TTextCueEditorForm"),
      {ClassIDAttribute(QStringLiteral("TextCueEditor")), ClassDescriptionAttribute(QStringLiteral("Text cue editor")),
       ClassPriorityAttribute(0)});
  return info;
}

TTextCueEditorForm::TTextCueEditorForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseCueEditorForm(FormClassInfo(), iOwner, iInstance), tbPlaybackPosition(new QSlider(Qt::Horizontal, pnlTop)) {
  tbPlaybackPosition->setRange(0, 1001);
  tbPlaybackPosition->setPageStep(10);
  tbPlaybackPosition->setTickInterval(10);
  tbPlaybackPosition->setTickPosition(QSlider::TicksBelow);
  pnlTop->setMinimumHeight(40 + pnlToolbar->height());
  SetTopView(tbPlaybackPosition);
  connect(tbPlaybackPosition, &QSlider::valueChanged, this, [this](int iValue) { PositionChanged(iValue); });
  // This starts the editor in its empty state, with the slider disabled at 0. It needs the slider,
  // so it comes last.
  SetItem({});
}

void TTextCueEditorForm::SetItem(const Ref<IPlaylistItem>& iItem) {
  TBaseCueEditorForm::SetItem(iItem);
  tbPlaybackPosition->setEnabled(bool(iItem));
  if (!iItem) {
    fDontSeek = true;
    tbPlaybackPosition->setValue(0);
    fDontSeek = false;
  }
}

void TTextCueEditorForm::PositionChanged(int iValue) {
  if (fDontSeek || !Item()) return;
  const int permille = std::min(iValue, 1000);
  // The target is cut to whole seconds: 500 per mille of 7.5 seconds is 3.75, which seeks to 3.
  SetPosition(std::trunc(Item()->GetDuration() * permille / 1000.0));
}

void TTextCueEditorForm::TimerTick() {
  TBaseCueEditorForm::TimerTick();
  const Ref<ISourceControl>& control = SourceControl();
  if (!control || !control->IsCueable()) return;
  const TTimeValue duration = control->GetDuration();
  // This also keeps the division below from dividing by zero.
  if (duration <= 0) return;
  fDontSeek = true;
  // Rounding up makes a started item leave 0 at once: 0.1 of 200 seconds is 0.5 per mille and
  // shows as 1. A position slightly past the end can reach 1001. Without the flag each tick would
  // seek back to a whole second.
  tbPlaybackPosition->setValue(static_cast<int>(std::ceil(control->GetPosition() / duration * 1000)));
  fDontSeek = false;
}
