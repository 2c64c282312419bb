/*
 * Lets the user move the markers of a sequence of items and hear the transitions. The waveform
 * editor changes the items themselves and reports each finished operation, upon which the state
 * before it goes onto the undo list; change messages from the playlist refresh the cue buttons and
 * a running preview. The preview is built when first needed and released when the playlist is
 * replaced or the window is hidden or closed. Undo, Redo and Cancel copy a snapshot back into the
 * same item objects by position, so they depend on the number of items staying the same. The mode
 * has to be chosen before the playlist is set.
 */
#include "GUI/Editors/TMixEditorForm.h"

#include "GUI/ControlLayout.h"
#include "GUI/DrawingTools.h"
#include "GUI/Editors/TALGraphicCueButton.h"
#include "GUI/Editors/TMultiWaveformEditor.h"
#include "GUI/FormAttributes.h"
#include "GUI/FormPosition.h"
#include "GUI/MessageDialogs.h"

#include "Playlist/AudioEngineServices.h"
#include "Playlist/IMultiPlaylist.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "modules/Playout/ISourceControl.h"
#include "modules/Playout/TExtPFLSourceControl.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Formats/ByteSet.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Objects/TReadGuard.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kMixEditorSection = QStringLiteral("MixEditor");
// Item changes that move markers or the audio, and metadata changes of an entry's offset.
constexpr std::uint32_t kItemChangeMask = 0x22002;
constexpr std::uint32_t kMetadataChangeMask = 0x80;
constexpr TColor kTimeDisplayColor = 0xFFFFFF;
constexpr TColor kGrey = 0x808080;

// The colour with its HLS luminance (0 .. 240) moved by iDelta.
TColor AdjustLuma(TColor iColor, int iDelta) {
  // Qt keeps lightness in 0 to 255, so it is scaled to 0 to 240, moved, clamped and scaled back.
  // Lightness 128 with a delta of -20 becomes 120, then 100, then 106. The integer divisions
  // truncate, so even a delta of 0 can darken slightly: 128 comes back as 127.
  QColor color = ToQColor(iColor).toHsl();
  const int luma = std::clamp(color.lightness() * 240 / 255 + iDelta, 0, 240);
  color.setHsl(color.hslHue(), color.hslSaturation(), luma * 255 / 240);
  return FromQColor(color.toRgb());
}

QString Caption(TCuePositionType iType) {
  // The enum's caption serves as the translation key. The UTF-8 temporary lives until the end of
  // the statement, so the pointer stays valid during the call.
  return Translate(TEnum<TCuePositionType>::ToCaption(iType).toUtf8().constData());
}

}  // namespace

const TFormClass& TMixEditorForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TMixEditorForm, TBaseInstanceForm>(
      QStringLiteral("TMixEditorForm"), {ClassTypeDescriptionAttribute(QStringLiteral("Mix Editor"))});
  return info;
}

// The order of the steps matters: UpdateCueButtons() needs both the cue buttons and the waveform
// editor, and UpdateButtons() needs the toolbar, so all three are built before the first update.
// The form subscribes to the remote controller last, when everything a command can reach exists.
TMixEditorForm::TMixEditorForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseInstanceForm(FormClassInfo(), iOwner, iInstance),
      pnlWaveform(new QWidget(this)),
      gpCuePositions(new QWidget(this)),
      pnlToolbar(new QWidget(this)),
      timTimer(new QTimer(this)) {
  setWindowTitle(Translate("Mix Editor"));
  resize(839, 472);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(3, 3, 3, 3);
  layout->setSpacing(0);
  layout->addWidget(pnlWaveform, 1);
  layout->addWidget(gpCuePositions);
  layout->addWidget(pnlToolbar);
  gpCuePositions->setFixedHeight(27);
  pnlToolbar->setFixedHeight(35);
  pnlToolbar->setContentsMargins(0, 3, 0, 0);

  fToolbar = std::make_unique<TALButtonToolbarController<TMixEditorToolbarButton>>(*pnlToolbar);
  fToolbar->OnButtonClick = [this](auto&, TMixEditorToolbarButton iButton, Qt::KeyboardModifiers) {
    // ButtonClick() can throw, for instance when there is no audio device configuration.
    // ShowingErrors returns a callable, which the trailing parentheses run at once.
    ShowingErrors([this, iButton] { ButtonClick(iButton); })();
  };
  IConfiguration& config = *Instance()->GetConfig();
  fToolbar->LoadSkin(config, {QStringLiteral("MixEditorToolbar")});
  for (const TMixEditorToolbarButton display : {tbElapsed, tbTotal}) {
    TALButtonSkin& skin = fToolbar->GetSkin(display);
    // These two buttons only display times and ButtonClick() ignores them, so hovering gets the
    // same colours as resting and they do not look clickable.
    for (const TButtonState state : {bsInactive, bsInactiveHover}) {
      skin.SetColor(state, kTimeDisplayColor);
      skin.SetBorderColor(state, kGrey);
    }
    fToolbar->Repaint(display);
  }
  BuildCueButtons();

  fWaveformEditor = new TMultiWaveformEditor(pnlWaveform, Instance());
  auto* waveformLayout = new QVBoxLayout(pnlWaveform);
  waveformLayout->setContentsMargins(3, 3, 3, 3);
  waveformLayout->addWidget(fWaveformEditor);
  fWaveformEditor->OnChange = [this] { UpdateCueButtons(); };
  fWaveformEditor->OnOpenPlaylist = [this](const Ref<IPlaylist>& iPlaylist) {
    ShowingErrors([this, iPlaylist] { SetPlaylist(iPlaylist); })();
  };
  // Reads only a preview that already exists. Going through GetSourceControl() would open the
  // audio device merely because the editor asked for a position.
  fWaveformEditor->OnGetPosition = [this]() -> TTimeValue { return fSourceControl ? fSourceControl->GetPosition() : 0; };
  fWaveformEditor->OnSetPosition = [this](TTimeValue iPosition) {
    ShowingErrors([this, iPosition] { SetPreviewPosition(iPosition); })();
  };
  fWaveformEditor->OnAfterOperation = [this] { TakeSnapshot(); };
  fWaveformEditor->OnReloadSource = [this] { ReloadPreview(); };
  fWaveformEditor->ZoomOutFull();
  UpdateCueButtons();
  UpdateButtons();

  const TColor background = config.ReadColor(QStringLiteral("skin"), kMixEditorSection, QStringLiteral("BackgroundColor"),
                                             FromQColor(palette().color(QPalette::Window)));
  QPalette colors = palette();
  colors.setColor(QPalette::Window, ToQColor(background));
  setPalette(colors);
  // Qt fills the background of a top-level window by itself but not that of a child widget, so an
  // embedded form needs this to show the colour.
  setAutoFillBackground(true);

  timTimer->setInterval(100);
  connect(timTimer, &QTimer::timeout, this, [this] { UpdateTimes(); });
  timTimer->start();
  // Fills the displays now instead of leaving them blank until the first tick.
  UpdateTimes();
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController())
    controller->AddObserver(MessageQueue().GetHandle());
}

TMixEditorForm::~TMixEditorForm() {
  // What could call back into the form is shut off first: the timer, the two subscriptions, then
  // the preview. The waveform editor is a child widget, deleted only by the base destructor, so
  // its zoom can still be read at the end.
  timTimer->stop();
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController())
    controller->RemoveObserver(MessageQueue().GetHandle());
  if (fPlaylist) fPlaylist->RemoveObserver(MessageQueue().GetHandle());
  ReleasePreview();
  // An embedded form has no window position of its own to save; the vertical zoom is stored in
  // both cases.
  if (isWindow()) SaveFormPosition(Instance(), kMixEditorSection, *this);
  Instance()->GetConfig()->WriteInteger(QStringLiteral("preferences"), kMixEditorSection,
                                        QStringLiteral("VerticalZoom"), fWaveformEditor->VerticalZoom());
}

// The counterpart of the destructor: it reads the same section and key that are written there,
// with a zoom of 0 when nothing has been stored.
void TMixEditorForm::RestorePosition() {
  if (isWindow()) RestoreFormPosition(Instance(), kMixEditorSection, *this, false);
  fWaveformEditor->SetVerticalZoom(Instance()->GetConfig()->ReadInteger(QStringLiteral("preferences"),
                                                                         kMixEditorSection,
                                                                         QStringLiteral("VerticalZoom"), 0));
}

void TMixEditorForm::BuildCueButtons() {
  auto* grid = new QGridLayout(gpCuePositions);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  SetupGridPanel(*grid, 16, 1);
  for (const TCuePositionType type : TEnumTraits<TCuePositionType>::kValues) {
    auto* button = new TALGraphicCueButton(gpCuePositions, type);
    button->setContentsMargins(1, 0, 1, 0);
    // Ignoring the width hint keeps the columns steady when a button's text changes from a caption
    // to a time.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    TALButtonSkin& skin = fCueButtonSkin[type];
    const TColor group = GetCuePositionGroupColor(GetCuePositionGroup(type));
    for (const TButtonState state : TEnumTraits<TButtonState>::kValues) skin.GetFont(state).Size = 10;
    for (const TButtonState state : {bsActive, bsActiveHover}) {
      skin.GetFont(state).Style |= 1;
      skin.SetColor(state, group);
    }
    for (const TButtonState state : {bsInactive, bsInactiveHover}) {
      skin.GetFont(state).Color = kGrey;
      // An unset marker shows its group's colour darkened by 20 of 240 steps, so that the group
      // can still be recognised.
      skin.SetColor(state, AdjustLuma(group, -20));
    }
    connect(button, &QAbstractButton::clicked, this,
            [this, type] { ShowingErrors([this, type] { CueButtonClick(type); })(); });
    auto* cell = new QWidget(gpCuePositions);
    auto* cellLayout = new QVBoxLayout(cell);
    cellLayout->setContentsMargins(1, 0, 1, 0);
    cellLayout->addWidget(button);
    // The enum value is the column here and the index of fCueButton and fCueButtonSkin, so the cue
    // types must lie in 0 to 15.
    grid->addWidget(cell, 0, static_cast<int>(type));
    fCueButton[type] = button;
  }
}

void TMixEditorForm::SetMode(TWaveformEditorMode iValue) {
  // BuildPreviewPlaylist() decides by the mode how to treat the playlist, so changing it later
  // would no longer fit the list already set. The assertion checks this in debug builds only.
  Q_ASSERT(!fPlaylist);
  fMode = iValue;
  fWaveformEditor->SetMode(iValue);
}

void TMixEditorForm::SetEmbeddedMode(bool iValue) {
  fEmbeddedMode = iValue;
  // Only the buttons disappear; the commands "MIXEDITOR CLOSE" and "MIXEDITOR CANCEL" still reach
  // OK() and Cancel().
  fToolbar->SetVisible(tbOK, !iValue);
  fToolbar->SetVisible(tbCancel, !iValue);
}

Ref<IPlaylist> TMixEditorForm::Snapshot() const {
  // Needs a playlist to be set, as it clones fPlaylist directly.
  return Supports<IPlaylist>(fPlaylist->Clone());
}

// Swaps the working playlist and starts the history afresh. Since items that are not cueable are
// left out of an ordinary playlist, positions refer to the working list and not to the caller's:
// with three items of which the second is not cueable, the caller's third item is number 1 here.
void TMixEditorForm::SetPlaylist(const Ref<IPlaylist>& iValue) {
  // The comparison is with the working list. An ordinary playlist passed a second time differs
  // from the list made of its items, so it is taken over again and the undo history is lost; only
  // the working list itself is recognised as unchanged.
  if (iValue != fPlaylist) {
    if (fPlaylist) fPlaylist->RemoveObserver(MessageQueue().GetHandle());
    Ref<IPlaylist> working;
    if (Supports<IMultiPlaylist>(iValue)) {
      working = iValue;
    } else {
      working = CreatePlaylist(Instance());
      if (iValue) {
        // Held over the whole loop, so that the list cannot change between reading the count and
        // fetching the items.
        const TReadGuard guard(*iValue);
        for (int i = 0; i < iValue->GetCount(); ++i)
          if (const Ref<IPlaylistItem> item = iValue->GetItem(i); item->IsCueable()) working->Add(item);
      }
    }
    // The preview still plays the old playlist, so it goes before the swap; GetSourceControl()
    // would otherwise keep returning it.
    ReleasePreview();
    fPlaylist = working;
    // Two separate clones are taken: this one stays untouched for Cancel(), while fLastState moves
    // on with each edit.
    fOriginalPlaylist = Snapshot();
    fUndoList.clear();
    fRedoList.clear();
    fLastState = Snapshot();
    fWaveformEditor->SetPlaylist(fPlaylist);
    fWaveformEditor->ZoomOutFull();
    fPlaylist->AddObserver(MessageQueue().GetHandle());
  }
  UpdateButtons();
  UpdateCueButtons();
}

void TMixEditorForm::UpdateButtons() {
  const bool items = fPlaylist && fPlaylist->GetCount() > 0;
  for (const TMixEditorToolbarButton button :
       {tbPause, tbPlay, tbJumpPrevious, tbJumpNext, tbZoomIn, tbZoomOut, tbZoomOutFull})
    fToolbar->SetEnabled(button, items);
  fToolbar->SetEnabled(tbUndo, !fUndoList.empty());
  fToolbar->SetEnabled(tbRedo, !fRedoList.empty());
}

// Each button is in one of three states. Without a selected item it is disabled; with a marker at
// 0 or below, which counts as unset, it shows its caption and can be dragged; with a set marker it
// shows the time, and a click plays from there.
void TMixEditorForm::UpdateCueButtons() {
  const int index = fWaveformEditor->ItemIndex();
  const auto& lanes = fWaveformEditor->Info();
  const Ref<IPlaylistItem> item =
      index >= 0 && index < static_cast<int>(lanes.size()) ? lanes[index]->Item : Ref<IPlaylistItem>();
  for (const TCuePositionType type : TEnumTraits<TCuePositionType>::kValues) {
    TALGraphicCueButton& button = *fCueButton[type];
    const TTimeValue position = item ? item->GetCuePosition(type) : 0;
    if (!item) {
      button.setText({});
      button.setToolTip(Translate("No item selected"));
      button.setEnabled(false);
      button.SetDragAutomatic(false);
    } else if (position <= 0) {
      button.setText(Caption(type));
      button.setToolTip(FormatText(Translate("%s: drag to set"), {Caption(type)}));
      button.setEnabled(true);
      button.SetDragAutomatic(true);
    } else {
      button.setText(FormatDuration(QStringLiteral("hh:n!n:ss"), true, position));
      button.setToolTip(FormatText(Translate("%s: %s"),
                                   {Caption(type), FormatDuration(QStringLiteral("hh:n!n:ss.zzz"), true, position)}));
      button.setEnabled(true);
      button.SetDragAutomatic(false);
    }
    // The same test as above decides the look, so that colour and text agree on whether the marker
    // is set.
    fCueButtonSkin[type].HandleGraphicButton(button, position > 0, nullptr, nullptr);
  }
}

void TMixEditorForm::CueButtonClick(TCuePositionType iType) {
  const int index = fWaveformEditor->ItemIndex();
  const auto& lanes = fWaveformEditor->Info();
  if (index < 0 || index >= static_cast<int>(lanes.size())) return;
  IPlaylistItem& item = *lanes[index]->Item;
  if (item.GetCuePosition(iType) <= 0) return;
  // Has to come before fSource is used, because building the preview is what sets fSource.
  const Ref<ISourceControl> control = GetSourceControl();
  // The item starts in the preview at its cue-in, while markers count from the start of its audio,
  // so the cue-in is subtracted. With an item offset of 100, a marker at 10 and a cue-in at 2,
  // playback starts at 108. The lane index doubles as the item index in the source.
  control->SetPosition(fSource->GetItemOffset(index) + item.GetCuePosition(iType) - item.GetCuePosition(ptCueIn));
  control->Play();
}

// Gives the preview the multi-playlist it works on: the working list itself in multi-playlist
// mode, else a new one with the working list as its only member. Building and later syncing both
// use it, so the source meets the same structure each time.
Ref<IMultiPlaylist> TMixEditorForm::BuildPreviewPlaylist() {
  if (fMode == wemMultiPlaylist) return Supports<IMultiPlaylist>(fPlaylist);
  const Ref<IMultiPlaylist> preview = CreateMultiPlaylist(Instance());
  preview->AddPlaylist(fPlaylist, 0, true, 0, 0, 0, {});
  return preview;
}

// Builds the preview on first need and returns the same one until ReleasePreview(). Nothing is
// built without items, so the result can be null.
Ref<ISourceControl> TMixEditorForm::GetSourceControl() {
  // An empty window has nothing to preview.
  if (!fPlaylist || fPlaylist->GetCount() == 0 || fSourceControl) return fSourceControl;
  try {
    const Ref<IAudioDeviceConfig> devices = Instance()->GetDeviceConfig();
    if (!devices) throw Exception(Translate("No audio device configuration"));
    TByteSet regions;
    regions.set(0);
    fSourceControl = MakeRef<TExtPFLSourceControl>(Instance(), BuildPreviewPlaylist(), regions,
                                                   devices->GetPlaybackDevice(kMixEditorSection),
                                                   devices->GetRegionDevices(kMixEditorSection));
    fSource = Supports<IMultiAudioSource>(fSourceControl->GetSource());
    if (!fSource) throw Exception(Translate("The preview cannot be built"));
  } catch (...) {
    // fSourceControl is already assigned when the check of its source fails. Left in place, it
    // would be returned by the next call as if it were ready, with fSource null. Releasing keeps
    // the rule that both are set or both are empty.
    ReleasePreview();
    throw;
  }
  return fSourceControl;
}

void TMixEditorForm::ReleasePreview() {
  fSource = {};
  // A repeated call does nothing, which the closing paths rely on: OK(), done() and hideEvent()
  // can each release in turn.
  if (!fSourceControl) return;
  fSourceControl->Stop();
  fSourceControl = {};
}

void TMixEditorForm::SetPreviewPosition(TTimeValue iPosition) {
  const Ref<ISourceControl> control = GetSourceControl();
  if (!control) return;
  // The position is set before playing, so that nothing is heard from the old place.
  control->SetPosition(iPosition);
  control->Play();
}

void TMixEditorForm::PlayFrom(TTimeValue iPosition) {
  SetPreviewPosition(iPosition);
}

void TMixEditorForm::ReloadPreview() {
  // Position and state are read before the release discards them. Only a preview that was playing
  // is started again; a paused one is dropped and built anew at its next use, without its former
  // position.
  const TTimeValue position = fSourceControl ? fSourceControl->GetPosition() : 0;
  const bool playing = fSourceControl && fSourceControl->GetState() == scsPlaying;
  ReleasePreview();
  if (playing) SetPreviewPosition(position);
}

void TMixEditorForm::Jump(bool iNext) {
  // Jumping works only within an existing preview, so before the first playback it does nothing.
  if (!fSourceControl || !GetSourceControl()) return;
  const TTimeValue position = fSourceControl->GetPosition();
  fSourceControl->SetPosition(iNext ? fSource->FindNextOffset(position, fJumpBefore)
                                    : fSource->FindPreviousOffset(position, fJumpBefore));
  // A jump also starts a paused preview.
  fSourceControl->Play();
}

void TMixEditorForm::PlayOrPause(bool iPlay) {
  if (iPlay) {
    if (const Ref<ISourceControl> control = GetSourceControl()) control->Play();
  } else if (fSourceControl) {
    fSourceControl->Pause();
  }
}

void TMixEditorForm::TakeSnapshot() {
  // Runs after the edit has reached the items, so the state to return to is the earlier
  // fLastState. If an edit turns A into B, A goes onto the undo list and fLastState becomes B. The
  // redo list is cleared, since its states no longer follow from the current one.
  fRedoList.clear();
  fUndoList.push_back(fLastState);
  fLastState = Snapshot();
  UpdateButtons();
  UpdateCueButtons();
}

void TMixEditorForm::RestoreState(const Ref<IPlaylist>& iState) {
  // The editor lets go of the playlist while the items are overwritten one by one and gets it back
  // when all of them are consistent.
  fWaveformEditor->SetPlaylist({});
  Q_ASSERT(iState->GetCount() == fPlaylist->GetCount());
  // Items are matched by position, so contents are restored but neither order nor number. The
  // smaller count keeps the loop within both lists in builds without assertions.
  const int count = std::min(iState->GetCount(), fPlaylist->GetCount());
  // The working items take copies, so that the snapshot stays as it was.
  for (int i = 0; i < count; ++i)
    fPlaylist->GetItem(i)->Assign(iState->GetItem(i)->Clone());
  fWaveformEditor->SetPlaylist(fPlaylist);
  // Comes last, so that a playing preview resumes with the restored items.
  ReloadPreview();
}

void TMixEditorForm::Undo() {
  if (fUndoList.empty()) return;
  // The current state is saved for Redo() before it is overwritten. With A on the undo list and B
  // current, B goes onto the redo list and A is restored.
  fRedoList.push_back(Snapshot());
  const Ref<IPlaylist> state = fUndoList.back();
  fUndoList.pop_back();
  RestoreState(state);
  // Without this the next edit would put the state just undone onto the undo list instead of the
  // one it started from.
  fLastState = Snapshot();
  UpdateButtons();
  UpdateCueButtons();
}

// The mirror of Undo(). It fills the undo list itself instead of calling TakeSnapshot(), which
// would clear the remaining redo states.
void TMixEditorForm::Redo() {
  if (fRedoList.empty()) return;
  fUndoList.push_back(Snapshot());
  const Ref<IPlaylist> state = fRedoList.back();
  fRedoList.pop_back();
  RestoreState(state);
  fLastState = Snapshot();
  UpdateButtons();
  UpdateCueButtons();
}

void TMixEditorForm::OK() {
  ReleasePreview();
  // A filled undo list stands for "edited": if every edit has been undone, no item is marked. The
  // marking must precede accept(), which leads to done(), where the playlist is replaced by an
  // empty one.
  if (fSetCustomizedFlag && !fUndoList.empty() && fPlaylist)
    for (int i = 0; i < fPlaylist->GetCount(); ++i) fPlaylist->GetItem(i)->SetCustomized(true);
  accept();
}

void TMixEditorForm::Cancel() {
  if (!fPlaylist || !ConfirmYesNo(Translate("Discard all changes?"), false)) return;
  // With the preview gone, the reload at the end of RestoreState() finds nothing playing and does
  // not start it again. The restore itself must precede reject(), as done() replaces both the
  // playlist and the original snapshot.
  ReleasePreview();
  RestoreState(fOriginalPlaylist);
  reject();
}

void TMixEditorForm::done(int iResult) {
  // However the window closes, it lets go of the items; edits made so far stay in them.
  ReleasePreview();
  if (!fClosing) {
    fClosing = true;
    // Setting a fresh empty list unsubscribes from the old one, clears the history and replaces
    // the snapshots, so the hidden window no longer holds the caller's items.
    SetPlaylist(CreatePlaylist(Instance()));
    fClosing = false;
  }
  TBaseInstanceForm::done(iResult);
}

void TMixEditorForm::hideEvent(QHideEvent* iEvent) {
  // A host can hide an embedded form without going through done(), and the preview must not play
  // on unseen.
  ReleasePreview();
  TBaseInstanceForm::hideEvent(iEvent);
}

void TMixEditorForm::ZoomToFirstMixPoint() {
  if (!fPlaylist || fPlaylist->GetCount() < 2) return;
  const double range = Instance()->GetConfig()->ReadFloat(QStringLiteral("gui"), kMixEditorSection,
                                                         QStringLiteral("AutoZoomRange"), 20.0);
  // Centres the range on the end of the first item. With an end at 200 and a range of 20 the view
  // runs from 190 to 210; if the playlist lasts only 205, its length shrinks to 15. An end at 5
  // would give -5, so the left edge stays at 0.
  const double left = std::max(0.0, fPlaylist->GetItem(0)->GetEffectivePlaybackEnd() - range / 2);
  // A first item that ends at or after the playlist's end leaves no range: nothing to zoom to.
  fWaveformEditor->ZoomTo(left, std::min(range, fPlaylist->GetDuration() - left));
}

void TMixEditorForm::ButtonClick(TMixEditorToolbarButton iButton) {
  // Toolbar clicks and remote commands both end here. Each button is listed without a default, so
  // a compiler can warn when a new one is not handled.
  switch (iButton) {
    case tbPause:
      return PlayOrPause(false);
    case tbPlay:
      return PlayOrPause(true);
    case tbJumpPrevious:
      return Jump(false);
    case tbJumpNext:
      return Jump(true);
    case tbZoomIn:
      return fWaveformEditor->ZoomIn(-1);
    case tbZoomOut:
      return fWaveformEditor->ZoomOut(-1);
    case tbZoomOutFull:
      return fWaveformEditor->ZoomOutFull();
    case tbUndo:
      return Undo();
    case tbRedo:
      return Redo();
    case tbOK:
      return OK();
    case tbCancel:
      return Cancel();
    case tbElapsed:
    case tbTotal:
      return;
  }
}

void TMixEditorForm::UpdateTimes() {
  const QString pattern = QStringLiteral("hh:nn:ss.zzz");
  // Without a preview the display shows zero, and a negative position is shown as zero too.
  fToolbar->GetButton(tbElapsed)
      .setText(fSourceControl ? FormatDuration(pattern, false, std::max<TTimeValue>(0, fSourceControl->GetPosition()))
                              : QStringLiteral("00:00:00.000"));
  fToolbar->GetButton(tbTotal).setText(fPlaylist ? FormatDuration(pattern, false, fPlaylist->GetEffectiveDuration())
                                                 : QStringLiteral("--:--:--.---"));
}

void TMixEditorForm::keyPressEvent(QKeyEvent* iEvent) {
  // Space alone toggles between play and pause; with a modifier it goes to the base class like
  // other keys.
  if (iEvent->key() == Qt::Key_Space && iEvent->modifiers() == Qt::NoModifier) {
    ShowingErrors([this] {
      PlayOrPause(!(fSourceControl && fSourceControl->GetState() == scsPlaying));
    })();
    return;
  }
  TBaseInstanceForm::keyPressEvent(iEvent);
}

bool TMixEditorForm::ExecuteCommand(const QString& iCommand) {
  static const std::pair<const char*, TMixEditorToolbarButton> kCommands[] = {
      {"MIXEDITOR ZOOM IN", tbZoomIn},       {"MIXEDITOR ZOOM OUT", tbZoomOut}, {"MIXEDITOR ZOOM OUT FULL", tbZoomOutFull},
      {"MIXEDITOR PLAY", tbPlay},            {"MIXEDITOR PAUSE", tbPause},      {"MIXEDITOR PREVIOUS", tbJumpPrevious},
      {"MIXEDITOR NEXT", tbJumpNext},        {"MIXEDITOR UNDO", tbUndo},        {"MIXEDITOR REDO", tbRedo},
      {"MIXEDITOR CLOSE", tbOK},             {"MIXEDITOR CANCEL", tbCancel}};
  // The text must match exactly, including case. Anything else returns false and has no effect, so
  // commands meant for other receivers pass by.
  for (const auto& [command, button] : kCommands)
    if (iCommand == QLatin1String(command)) {
      ButtonClick(button);
      return true;
    }
  return false;
}

void TMixEditorForm::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseInstanceForm::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  // The second data value holds change bits, and one bit in common with the mask is enough. For an
  // item change, 0x2 meets 0x22002 and is handled, while 0x1 does not and is dropped further down.
  // The count is checked first because value 1 is read.
  if (fPlaylist && iMessage->GetDataCount() > 1 &&
      ((type == QLatin1String("PLAYLIST_ITEMCHANGE") && (iMessage->GetData(1).toUInt() & kItemChangeMask) != 0) ||
       (type == QLatin1String("PLAYLIST_METADATACHANGE") &&
        (iMessage->GetData(1).toUInt() & kMetadataChangeMask) != 0))) {
    UpdateCueButtons();
    // An existing preview is brought up to date in place instead of being rebuilt; without one,
    // nothing is built just for a change.
    if (fSource) fSource->SyncPlaylist(BuildPreviewPlaylist());
    return;
  }
  if (type != QLatin1String("EXECUTE") || iMessage->GetDataCount() == 0) return;
  const QString command = iMessage->GetData(0).toString();
  try {
    ExecuteCommand(command);
  } catch (const Exception& error) {
    // A command from a remote has nobody to show a box to.
    if (const Ref<ILogger> logger = Instance()->GetLogger())
      logger->SystemLog(lcWarning, FormatText(Translate("%s: %s"), {command, error.Message()}), false);
  }
}
