// How a player panel paints its status line and progress bar and answers presses, drops and the
// player's messages.
#include "modules/Playout/GUI/TBasePlayerForm.h"

#include "modules/Playout/GUI/TPlayerPaintBox.h"

#include "modules/Playout/IPlayerControl.h"
#include "GUI/DrawingTools.h"
#include "GUI/Editors/ICueEditor.h"
#include "GUI/Editors/TBaseCueEditorForm.h"
#include "GUI/ISerializableListDragSource.h"
#include "GUI/ItemProgressBar.h"
#include "GUI/TPlayerDragPanel.h"
#include "GUI/TPlaylistDropTarget.h"
#include "Playlist/IAudioSource.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QAction>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

// Paints the status line and progress bar from the player control's current values and turns mouse
// presses, button clicks, drops and player messages into calls on that control. Painting the
// status line also records where the time text lies, and a press tests against that rectangle to
// decide between switching the time display and acting on the panel. The press leaves its decision
// in fTimeClicked for the click that follows. Changes come back as messages, which refresh the
// display and open or close the cue editor along with PFL.
const TFontSettings& TBasePlayerForm::StatusFont(TPlayerFontCategory iCategory, TPlayerState iState) const {
  return fFonts[iCategory][iState];
}

// Draws the name at the left, the time at the right and the state between them. The time is placed
// before the state, because the state gets the room that is left.
void TBasePlayerForm::pbStatusPaint(QPainter& ioPainter) {
  QString name, status, time;
  TPlayerState fontState = psEmpty;
  {
    TReadGuard guard(*fPlayerControl);
    name = fPlayerControl->GetCaption();
    status = GetStatusText();
    time = GetTimeText(DisplaySource());
    fontState = fPlayerControl->GetState();
    // PFL and "next" change the font just for a loaded player; in other states the state's own
    // font is used.
    if (fontState == psLoaded && fPlayerControl->GetPFL())
      fontState = psPFL;
    else if (fontState == psLoaded && fPlayerControl->GetIsNext())
      fontState = psNext;
  }
  // Uses the colour last set by SetPanelColor, so the line blends in with the main panel.
  ioPainter.fillRect(pbStatus->rect(), ToQColor(fPanelColor));
  const int baseline = pbStatus->height() - 4;
  // Sets font and pen together and returns the matching metrics, so each text has to call it
  // before it measures or draws.
  const auto useFont = [&](TPlayerFontCategory iCategory) {
    const TFontSettings& font = StatusFont(iCategory, fontState);
    ioPainter.setFont(ToQFont(font));
    ioPainter.setPen(ToQColor(font.Color));
    return QFontMetrics(ioPainter.font());
  };
  int x = 2;
  // The name is drawn here when its own label isn't visible. A font size below 1 in the skin
  // leaves the text out.
  if (!name.isEmpty() && !lblName->isVisible() && StatusFont(pfcName, fontState).Size >= 1) {
    const QFontMetrics metrics = useFont(pfcName);
    ioPainter.drawText(2, baseline, name);
    // Measured from the left edge, not from where the name starts.
    x = metrics.horizontalAdvance(name) + 16;
  }
  // A single pixel outside the widget: if no time is drawn, no press can land in it.
  fTimeRect = QRect(QPoint(-1, -1), QPoint(-1, -1));
  int statusRight = pbStatus->width() - 4;
  if (!time.isEmpty() && StatusFont(pfcTime, fontState).Size >= 1) {
    const QFontMetrics metrics = useFont(pfcTime);
    const int width = metrics.horizontalAdvance(time);
    const int left = pbStatus->width() - 4 - width;
    ioPainter.drawText(left, baseline, time);
    fTimeRect = QRect(left, baseline - metrics.ascent(), width, metrics.height());
    statusRight = left - 8;
  }
  // The state text takes the room between the name and the time, shortened to fit; a narrow
  // panel in large fonts would otherwise draw it across the time.
  fStatusRect = QRect(QPoint(-1, -1), QPoint(-1, -1));
  if (StatusFont(pfcState, fontState).Size > 0 && statusRight > x) {
    const QFontMetrics metrics = useFont(pfcState);
    const QString shown = metrics.elidedText(status, Qt::ElideRight, statusRight - x);
    ioPainter.drawText(x, baseline, shown);
    if (!shown.isEmpty())
      fStatusRect = QRect(x, baseline - metrics.ascent(), metrics.horizontalAdvance(shown), metrics.height());
  }
}

void TBasePlayerForm::pbProgressBarPaint(QPainter& ioPainter) {
  Ref<IPlaylistItem> item;
  Ref<IAudioSource> source;
  {
    // The guard covers just the fetching of item and source, not the drawing.
    TReadGuard guard(*fPlayerControl);
    item = fPlayerControl->GetItem();
    source = DisplaySource();
  }
  DrawItemProgressBar(item, source, true, fProgressBarOptions, fProgressBarColors, pbProgressBar->rect(), ioPainter);
}

void TBasePlayerForm::mousePressEvent(QMouseEvent* iEvent) {
  pnlMainMouseDown(iEvent);
}

void TBasePlayerForm::pnlMainMouseDown(QMouseEvent* iEvent) {
  // Other buttons do nothing here.
  if (iEvent->button() != Qt::LeftButton) return;
  const bool shift = iEvent->modifiers().testFlag(Qt::ShiftModifier);
  // A configured click command takes the plain press, and Shift gets past it to dragging. Without
  // a command each left press may start a drag, provided dragging is on and the player has an
  // item.
  if (fClickCommand != pcNone && !shift) {
    fPlayerControl->ExecutePlayerCommand(fClickCommand);
  } else if (fOptions.Contains(poDragging) && fPlayerControl->GetItem()) {
    fDragPanel->StartDrag();
  }
}

void TBasePlayerForm::pbStatusMouseDown(QMouseEvent* iEvent) {
  const bool shift = iEvent->modifiers().testFlag(Qt::ShiftModifier);
  // The press belongs to the time when it hits the time text as last painted. If a click command
  // is set, Shift is needed as well, as the plain press runs that command.
  fTimeClicked = iEvent->button() == Qt::LeftButton && fTimeRect.contains(iEvent->position().toPoint()) &&
                 (fClickCommand == pcNone || shift);
  // fTimeClicked is false here, so the click that follows this press leaves the display mode
  // alone.
  if (!fTimeClicked) pnlMainMouseDown(iEvent);
}

void TBasePlayerForm::lblTimeMouseDown(QMouseEvent* iEvent) {
  // The label shows the time alone, so the whole label is the time: the status line's rectangle
  // of its time text says nothing about where the label sits.
  const bool shift = iEvent->modifiers().testFlag(Qt::ShiftModifier);
  fTimeClicked = iEvent->button() == Qt::LeftButton && (fClickCommand == pcNone || shift);
  if (!fTimeClicked) pnlMainMouseDown(iEvent);
}

// Handles the time label's mouse events on its behalf. Returning true ends their delivery, so a
// press on the label doesn't reach the panel a second time through mousePressEvent.
bool TBasePlayerForm::eventFilter(QObject* iWatched, QEvent* iEvent) {
  if (iWatched != lblTime) return TBaseInstanceForm::eventFilter(iWatched, iEvent);
  switch (iEvent->type()) {
    case QEvent::MouseButtonPress:
      lblTimeMouseDown(static_cast<QMouseEvent*>(iEvent));
      return true;
    case QEvent::MouseButtonRelease: {
      const auto* release = static_cast<QMouseEvent*>(iEvent);
      // As with a button, a release counts as a click just when it is still inside the label.
      if (release->button() == Qt::LeftButton && lblTime->rect().contains(release->position().toPoint()))
        pbStatusClick();
      return true;
    }
    case QEvent::MouseButtonDblClick:
      if (static_cast<QMouseEvent*>(iEvent)->button() == Qt::LeftButton) pbStatusDblClick();
      return true;
    default:
      return TBaseInstanceForm::eventFilter(iWatched, iEvent);
  }
}

void TBasePlayerForm::pbStatusClick() {
  // The preceding press decided this. A press that ran a command or started a drag must not switch
  // the time display too.
  if (!fTimeClicked) return;
  switch (fDisplayMode) {
    case dmRemain:
      fDisplayMode = dmElapsed;
      break;
    case dmElapsed:
      fDisplayMode = dmBoth;
      break;
    default:
      // Covers both dmBoth, which closes the circle of remaining, elapsed and both, and
      // dmBacktime, which a click leaves for the remaining time.
      fDisplayMode = dmRemain;
  }
  // The timer refreshes only a playing player: a loaded one shows the new mode now.
  UpdateDisplay();
  pbStatus->repaint();
}

void TBasePlayerForm::pbStatusDblClick() {
  if (!fTimeClicked) return;
  fDisplayMode = dmBacktime;
  UpdateDisplay();
  pbStatus->repaint();
}

void TBasePlayerForm::WaveformMouseDown(QMouseEvent* iEvent) {
  // A read-only waveform without mouse navigation has no use for the press, so it acts like a
  // press on the panel. Otherwise the press is left to the waveform.
  if (fWaveformOptions.Contains(woReadOnly) && !fWaveformOptions.Contains(woMouseNavigation))
    pnlMainMouseDown(iEvent);
}

TTimeValue TBasePlayerForm::WaveformGetPosition() {
  TReadGuard guard(*fPlayerControl);
  const Ref<IAudioSource> source = DisplaySource();
  // -1 stands for "no position", since 0 is a real one at the start of the source.
  return source && source->IsCueable() ? source->GetPosition() : -1;
}

void TBasePlayerForm::WaveformSetPosition(TTimeValue iPosition) {
  // Without woSeeking the request is dropped. Otherwise the read guard ends before UpdateDisplay,
  // which takes a guard of its own.
  if (!fWaveformOptions.Contains(woSeeking)) return;
  {
    TReadGuard guard(*fPlayerControl);
    const Ref<IAudioSource> source = DisplaySource();
    if (source && source->IsCueable()) source->SetPosition(iPosition);
  }
  UpdateDisplay();
}

void TBasePlayerForm::ButtonClick(TPlayerButton iButton) {
  // Held over the whole switch, so that the loop button reads, changes and writes back the options
  // as one step.
  TUpdateGuard guard(*fPlayerControl);
  switch (iButton) {
    case btnStart:
      fPlayerControl->ExecutePlayerCommand(pcStart);
      break;
    case btnStop:
      fPlayerControl->ExecutePlayerCommand(pcStop);
      break;
    case btnPause:
      fPlayerControl->ExecutePlayerCommand(pcPause);
      break;
    case btnClose:
      fPlayerControl->ExecutePlayerCommand(pcClose);
      break;
    case btnPFL:
      fPlayerControl->ExecutePlayerCommand(pcPFLOnOff);
      break;
    case btnFadeOut:
      fPlayerControl->ExecutePlayerCommand(pcFadeOut);
      break;
    case btnReset:
      fPlayerControl->ExecutePlayerCommand(pcReset);
      break;
    case btnLoop: {
      // The whole set is read and written back with one member flipped, so the other options keep
      // their values.
      TPlayerControlOptions options = fPlayerControl->GetOptions();
      if (options.Contains(poLoopAudio))
        options.Exclude(poLoopAudio);
      else
        options.Include(poLoopAudio);
      fPlayerControl->SetOptions(options);
      break;
    }
  }
}

void TBasePlayerForm::mnuPopupPopup() {
  const bool hasItem = bool(fPlayerControl->GetItem());
  // The entries are found by object name, so renaming an action takes it out of this check.
  for (QAction* action : mnuPopup->actions())
    if (action->objectName() == QLatin1String("miPFL") || action->objectName() == QLatin1String("miProperties"))
      action->setEnabled(hasItem);
}

// Accepts drags from other parts of the program that carry a playlist. The panel's own drag source
// is turned away, so a player's item can't be dropped back on itself. A drag from outside has no
// source object and fails the cast.
bool TBasePlayerForm::AcceptsDrag(QObject* iSource) {
  auto* source = dynamic_cast<ISerializableListDragSource*>(iSource);
  if (!source || iSource == fDragPanel || !source->HasDragData(IPlaylist::IID)) return false;
  return CanOpenDropped(Supports<IPlaylist>(source->GetDragData(IPlaylist::IID)));
}

// The first item alone decides, however many are dropped. An empty or null playlist is refused
// before the player is asked.
bool TBasePlayerForm::CanOpenDropped(const Ref<IPlaylist>& iPlaylist) {
  if (!iPlaylist || iPlaylist->GetCount() == 0) return false;
  bool accept = true;
  fPlayerControl->CanOpen(iPlaylist->GetItem(0), accept);
  return accept;
}

// The drag and drop events use fDropTarget without a check, so this must run before the first of
// them arrives.
void TBasePlayerForm::CreateDropTarget() {
  fDropTarget = new TPlaylistDropTarget(Instance(), *this);
  fDropTarget->OnCanDrop = [this](TPlaylistDropTarget&, const Ref<IPlaylist>& iItems, bool& oAccept) {
    oAccept = CanOpenDropped(iItems);
  };
  fDropTarget->OnDrop = [this](TPlaylistDropTarget& iSender, const Ref<IPlaylist>& iItems) {
    DropPlaylist(iItems, iSender.KeyState());
  };
}

void TBasePlayerForm::DropFrom(QObject* iSource, Qt::KeyboardModifiers iModifiers) {
  if (!AcceptsDrag(iSource)) return;
  // This cast can't give null, because AcceptsDrag has just made the same one with success.
  auto* source = dynamic_cast<ISerializableListDragSource*>(iSource);
  DropPlaylist(Supports<IPlaylist>(source->GetDragData(IPlaylist::IID)), iModifiers);
}

// Both ways of dropping end here, the target's OnDrop and DropFrom. At this level the items are
// ignored.
void TBasePlayerForm::DropPlaylist(const Ref<IPlaylist>&, Qt::KeyboardModifiers) {}

// Qt sends move events just to a widget that accepted the enter event, so both make the same test.
void TBasePlayerForm::dragEnterEvent(QDragEnterEvent* iEvent) {
  dragMoveEvent(iEvent);
}

void TBasePlayerForm::dragMoveEvent(QDragMoveEvent* iEvent) {
  // The waveform passes on drags from outside the program too.
  if (fDropTarget->HandleEvent(*iEvent)) return;
  if (AcceptsDrag(iEvent->source()))
    iEvent->acceptProposedAction();
  else
    iEvent->ignore();
}

void TBasePlayerForm::dropEvent(QDropEvent* iEvent) {
  if (fDropTarget->HandleEvent(*iEvent)) return;
  // Asked again at the drop itself, since the player's state may have changed after the last move.
  if (!AcceptsDrag(iEvent->source())) {
    iEvent->ignore();
    return;
  }
  iEvent->acceptProposedAction();
  DropFrom(iEvent->source(), iEvent->modifiers());
}

void TBasePlayerForm::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseInstanceForm::DoProcessMessage(iMessage);
  // Messages from other players and objects are of no concern to this panel.
  if (iMessage->GetSender() != fPlayerControl->GetObjectID()) return;
  const QString type = iMessage->GetMessageType();
  if (type == QLatin1String("CHANGE")) {
    // The player's change bits come just before its "PLAYERCONTROL_CHANGE".
    fLastChangeBits = iMessage->GetDataCount() > 0 ? iMessage->GetData(0).toUInt() : 0;
  } else if (type == kPlayerControlChange) {
    // Taking the bits also clears them, so a change message without bits before it leads to a full
    // refresh. The short way is for a change of volume alone; volume together with another bit
    // refreshes everything, the slider included.
    if (std::exchange(fLastChangeBits, 0) == kPlayerChangedVolume) {
      UpdateVolumeSlider();
    } else {
      UpdateDisplay();
      pbStatus->update();
    }
  } else if (type == kPlayerControlItemChange) {
    UpdateDisplay();
    pbStatus->update();
  } else if (type == kPlayerControlPFLOn && fOptions.Contains(poCueEditor)) {
    ShowCueEditor();
  } else if (type == kPlayerControlPFLOff) {
    CloseCueEditor();
  }
}

// Opens at most one editor, and just for a cueable item. It gives up quietly if PFL is off or the
// item doesn't fit.
void TBasePlayerForm::ShowCueEditor() {
  if (fCueEditor) return;
  Ref<IPlaylistItem> item;
  {
    const TReadGuard guard(*fPlayerControl);
    // PFL may have ended again before its start message was handled.
    if (!fPlayerControl->GetPFL()) return;
    item = fPlayerControl->GetItem();
  }
  if (!item || !item->IsCueable()) return;
  const Ref<ICueEditor> editorClass = Supports<ICueEditor>(GetBestCueEditor(Instance(), ICueEditor::IID));
  // Without an editor PFL itself carries on; there is just a warning in the log.
  if (!editorClass) {
    Instance()->GetLogger()->SystemLog(lcWarning, Translate("No cue editor is installed"), false);
    return;
  }
  fCueEditor = editorClass->CreateCueEditor(this, Instance());
  fCueEditor->setWindowFlags(Qt::Tool);
  fCueEditor->setSizeGripEnabled(true);
  fCueEditor->OnGetPFLSourceControl = [this] { return fPlayerControl->GetPFLSourceControl(); };
  fCueEditor->SetBaseCaption(Translate("PFL") + QLatin1Char(' ') + fCueEditor->FormClass().GetClassDescription());
  fCueEditor->SetItem(item);
  fCueEditor->SetSourceControl(fPlayerControl->GetPFLSourceControl());
  // Restores the height that CloseCueEditor stored under the same key, or keeps the editor's own
  // height if none is stored. The width isn't remembered.
  fCueEditor->resize(fCueEditor->width(),
                     Instance()->GetConfig()->ReadInteger(QStringLiteral("preferences"), QStringLiteral("CueEditor"),
                                                          QStringLiteral("Height"), fCueEditor->height()));
  // The user's close ends the PFL, whose end message then frees the editor.
  connect(fCueEditor, &QDialog::finished, this, [this] { fPlayerControl->SetPFL(false); });
  fCueEditor->show();
}

void TBasePlayerForm::CloseCueEditor() {
  if (!fCueEditor) return;
  // The height has to be read while the editor still exists.
  Instance()->GetConfig()->WriteInteger(QStringLiteral("preferences"), QStringLiteral("CueEditor"),
                                        QStringLiteral("Height"), fCueEditor->height());
  // Cleared before the editor goes, so a repeated end message returns at the top and a new PFL can
  // open a fresh editor.
  TBaseCueEditorForm* editor = std::exchange(fCueEditor, nullptr);
  // Cuts the link from the editor's finished signal, so that its closing can't switch PFL off any
  // more.
  editor->disconnect(this);
  // The message may come from the editor's own close: free it once that has finished.
  editor->deleteLater();
}
