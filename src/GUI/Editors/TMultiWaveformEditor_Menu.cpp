// The context menu of the multi-item waveform editor: ending an item where the next one reaches a
// ramp, laying an item's ramp under the end of the one before, and file effects on RAM items.
#include "GUI/Editors/TMultiWaveformEditor.h"

#include "GUI/MenuTools.h"

#include "Playlist/IEnvelope.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "Classes/Tools/FileTools.h"
#include "Classes/Files/IFileData.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

#include <algorithm>

namespace {

// Builds the context menu, sets its state for a right press and carries out its two ramp commands.
// PreparePopup stores the hit and the following lane's item, and SnapToRamp and AlignRamp act on
// them, so it must run first. Snapping changes the lane's own Start Next or padding; aligning
// changes the Start Next of the lane before and the lane's own volume envelope. The order of this
// array fixes each action's place in fMISnapTo and fMIRampOverlay.
constexpr TCuePositionType kRamps[] = {ptRamp1, ptRamp2, ptRamp3};
// Start Next never lies at 0 (not set).
constexpr double kMinRampStartNext = 0.001;
// The overlaid item rises from -6 dB to full level within this much around its ramp.
constexpr double kRampHalfWidth = 0.25;
constexpr float kRampLowering = -6.0f;

// A value outside kRamps gives 3, one past the end of the action arrays, so callers must pass one
// of the three ramps.
int RampIndex(TCuePositionType iRamp) {
  return static_cast<int>(std::find(std::begin(kRamps), std::end(kRamps), iRamp) - std::begin(kRamps));
}

}  // namespace

void TMultiWaveformEditor::BuildPopupMenu() {
  fPopupMenu = new QMenu(this);
  for (const TCuePositionType ramp : kRamps) {
    QAction* action = fPopupMenu->addAction(
        FormatText(Translate("Snap to %s"), {Translate(TEnum<TCuePositionType>::ToCaption(ramp).toUtf8().constData())}));
    connect(action, &QAction::triggered, this, [this, ramp] { SnapToRamp(ramp); });
    fMISnapTo[RampIndex(ramp)] = action;
  }
  const char* overlays[] = {"Ramp 1 overlay", "Ramp 2 overlay", "Ramp 3 overlay"};
  for (const TCuePositionType ramp : kRamps) {
    QAction* action = fPopupMenu->addAction(Translate(overlays[RampIndex(ramp)]));
    connect(action, &QAction::triggered, this, [this, ramp] { AlignRamp(ramp); });
    fMIRampOverlay[RampIndex(ramp)] = action;
  }
  fPopupMenu->addSeparator();
  fEffectsMenu = new QMenu(Translate("Effects"), this);
  fMIEffects = fPopupMenu->addMenu(fEffectsMenu);
  fMIEffects->setVisible(false);
  // Comes last because it fills fEffectsMenu, which must exist by then.
  BuildEffectsMenu();
}

QAction* TMultiWaveformEditor::SnapToAction(TCuePositionType iRamp) const {
  return fMISnapTo[RampIndex(iRamp)];
}

QAction* TMultiWaveformEditor::RampOverlayAction(TCuePositionType iRamp) const {
  return fMIRampOverlay[RampIndex(iRamp)];
}

QAction* TMultiWaveformEditor::EffectsAction() const {
  return fMIEffects;
}

void TMultiWaveformEditor::PreparePopup(int iX, int iY) {
  fPopupHitInfo = HitTest(iX, iY);
  const int lane = fPopupHitInfo.ItemIndex;
  const int count = static_cast<int>(fInfo.size());
  fPopupNextItem = lane >= 0 && lane + 1 < count ? fInfo[lane + 1]->Item : Ref<IPlaylistItem>();
  const Ref<IPlaylistItem> item = lane >= 0 && lane < count ? fInfo[lane]->Item : Ref<IPlaylistItem>();
  // HitTest reports htWaveform when no marker or envelope lies under the pointer, so a right press
  // on one of those leaves the overlay commands disabled. The snap commands need just a following
  // lane whose ramp is set.
  const bool onWaveform = fPopupHitInfo.HitType == htWaveform;
  for (const TCuePositionType ramp : kRamps) {
    SnapToAction(ramp)->setEnabled(fPopupNextItem && fPopupNextItem->GetCuePosition(ramp) > 0);
    RampOverlayAction(ramp)->setEnabled(onWaveform && lane > 0 && item->GetCuePosition(ramp) > 0);
  }
  fMIEffects->setVisible(!fEffectClasses.empty() && onWaveform && item && IsRAMFileItem(item));
}

bool TMultiWaveformEditor::IsRAMFileItem(const Ref<IPlaylistItem>& iItem) {
  const Ref<IFilePlaylistItem> file = iItem->AsFile();
  return file && GetFilenameType(file->GetFilename()) == ftMemory && file->GetRAMFileData();
}

void TMultiWaveformEditor::contextMenuEvent(QContextMenuEvent* iEvent) {
  PreparePopup(iEvent->pos().x(), iEvent->pos().y());
  fPopupMenu->popup(iEvent->globalPos());
}

void TMultiWaveformEditor::SnapToRamp(TCuePositionType iRamp) {
  const int lane = fPopupHitInfo.ItemIndex;
  if (lane < 0 || lane >= static_cast<int>(fInfo.size()) || !fPopupNextItem) return;
  IPlaylistItem& current = *fInfo[lane]->Item;
  IPlaylistItem& next = *fPopupNextItem;
  // Cleared first so that the duration below is not read with the old Start Next in place.
  current.SetCuePosition(ptStartNext, 0);
  const double lead = next.GetCuePosition(iRamp) - next.GetCuePosition(ptCueIn);
  // With 180 s of playback from Cue In 1 and a next ramp 10 s after its own Cue In, rest is 170
  // and Start Next becomes 171. With 6 s of playback rest is -4: the padding becomes 4 and Start
  // Next stays unset.
  const double rest = current.GetEffectivePlaybackDuration() - lead;
  if (rest <= 0) {
    // The next item's intro is longer than this item: this one becomes its overlay.
    current.SetPadding(-rest);
  } else {
    current.SetPadding(0);
    current.SetCuePosition(ptStartNext, rest + current.GetCuePosition(ptCueIn));
  }
  CalculateLayout();
  InvalidateAllData();
  AfterOperation();
}

void TMultiWaveformEditor::AlignRamp(TCuePositionType iRamp) {
  const int lane = fPopupHitInfo.ItemIndex;
  if (lane <= 0 || lane >= static_cast<int>(fInfo.size())) return;
  IPlaylistItem& overlaid = *fInfo[lane]->Item;
  IPlaylistItem& previous = *fInfo[lane - 1]->Item;
  double ramp = overlaid.GetCuePosition(iRamp);
  double lead = std::max(0.0, ramp - overlaid.GetCuePosition(ptCueIn));
  const double cueOut = previous.GetCuePosition(ptCueOut);
  const double end = cueOut == 0 ? static_cast<double>(previous.GetDuration()) : cueOut;
  const double available = end - previous.GetCuePosition(ptCueIn);
  // The lead is cut to what the previous item can play, and the ramp moves back with it. If that
  // item plays 5 s and the ramp lies at 15 with Cue In 3, the lead falls from 12 to 5 and the ramp
  // to 8.
  if (lead > available) {
    ramp -= lead - available;
    lead = available;
  }
  const double duration = previous.GetDuration();
  // The inner max keeps the upper bound from falling below the lower one, as std::clamp requires,
  // even for a duration of 0.
  previous.SetCuePosition(ptStartNext, std::clamp(end - lead, kMinRampStartNext, std::max(kMinRampStartNext, duration)));
  const Ref<IEnvelope> envelope = overlaid.GetVolumeEnvelope();
  {
    const TUpdateGuard guard(*envelope);
    // Points of an earlier alignment go first, so repeating the command does not pile them up. For
    // a ramp at 8 the level then holds at -6 until 7.75 and reaches 0 at 8.25.
    for (const char* tag : {"#ramp_in#", "#ramp_fade#", "#ramp_full#"}) envelope->RemoveByTag(QString::fromLatin1(tag));
    envelope->AddPoint(0, kRampLowering, QStringLiteral("#ramp_in#"));
    envelope->AddPoint(ramp - kRampHalfWidth, kRampLowering, QStringLiteral("#ramp_fade#"));
    envelope->AddPoint(ramp + kRampHalfWidth, 0, QStringLiteral("#ramp_full#"));
  }
  CalculateLayout();
  InvalidateAllImages();
  InvalidateAllData();
  AfterOperation();
}
