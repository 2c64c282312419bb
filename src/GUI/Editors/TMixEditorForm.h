#pragma once

#include "GUI/Editors/MixEditorToolbarButtons.h"
#include "GUI/Editors/TWaveformInfo.h"
#include "GUI/TALButtonSkin.h"
#include "GUI/TBaseInstanceForm.h"

#include "Classes/Base/Ref.h"
#include "Classes/Base/TDateTime.h"

#include <array>
#include <memory>
#include <vector>

class IMultiAudioSource;
class IMultiPlaylist;
class IPlaylist;
class ISourceControl;
class QTimer;
class TALGraphicCueButton;
class TMultiWaveformEditor;

// The window in which the transitions between consecutive items are set: the multi-item waveform
// editor over a row of sixteen cue buttons (drag one onto the selected lane to set that marker, click
// a set one to hear it) and a skinned toolbar. It works on the caller's item objects, so edits reach
// them at once; every committed edit is an undo snapshot (a clone of the playlist), and Cancel puts
// every item back as it was when the playlist was set. It previews the sequence on its own source
// control on the device "MixEditor". Observes the remote controller for the "MIXEDITOR …" commands.
// Closing it (any way) lets go of the items and hides it. Main thread only.
class TMixEditorForm : public TBaseInstanceForm {
public:
  static const TFormClass& FormClassInfo();

  TMixEditorForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
  ~TMixEditorForm() override;

  // The working playlist: the given one when it is a multi-playlist, else a new playlist of its
  // cueable items (the same objects). Pass an empty playlist to empty the window.
  const Ref<IPlaylist>& Playlist() const { return fPlaylist; }
  void SetPlaylist(const Ref<IPlaylist>& iValue);
  TWaveformEditorMode Mode() const { return fMode; }
  // Set before the playlist.
  void SetMode(TWaveformEditorMode iValue);
  TMultiWaveformEditor& WaveformEditor() const { return *fWaveformEditor; }
  // OK after edits marks every item as customized.
  bool SetCustomizedFlag() const { return fSetCustomizedFlag; }
  void SetSetCustomizedFlag(bool iValue) { fSetCustomizedFlag = iValue; }
  // Hides OK and Cancel (a host embeds the window).
  bool EmbeddedMode() const { return fEmbeddedMode; }
  void SetEmbeddedMode(bool iValue);
  // Plays the preview from that many seconds after its start; nothing without a playlist.
  void PlayFrom(TTimeValue iPosition);
  // Shows "AutoZoomRange" seconds around the end of the first item; needs two items.
  void ZoomToFirstMixPoint();

  void Undo();
  void Redo();
  int UndoCount() const { return static_cast<int>(fUndoList.size()); }
  int RedoCount() const { return static_cast<int>(fRedoList.size()); }
  // What a click on the toolbar button does.
  void ButtonClick(TMixEditorToolbarButton iButton);
  TALButtonToolbarController<TMixEditorToolbarButton>& Toolbar() const { return *fToolbar; }
  TALGraphicCueButton& CueButton(TCuePositionType iType) const { return *fCueButton[iType]; }
  const Ref<ISourceControl>& SourceControl() const { return fSourceControl; }
  // The time displays, as the 100 ms timer sets them.
  void UpdateTimes();

  QWidget* const pnlWaveform;
  QWidget* const gpCuePositions;
  QWidget* const pnlToolbar;
  QTimer* const timTimer;

protected:
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  void RestorePosition() override;
  void keyPressEvent(QKeyEvent* iEvent) override;
  void hideEvent(QHideEvent* iEvent) override;
  void done(int iResult) override;

private:
  void BuildCueButtons();
  void UpdateButtons();
  void UpdateCueButtons();
  void CueButtonClick(TCuePositionType iType);
  Ref<IMultiPlaylist> BuildPreviewPlaylist();
  Ref<ISourceControl> GetSourceControl();
  void ReleasePreview();
  void SetPreviewPosition(TTimeValue iPosition);
  void ReloadPreview();
  void Jump(bool iNext);
  void PlayOrPause(bool iPlay);
  Ref<IPlaylist> Snapshot() const;
  void TakeSnapshot();
  void RestoreState(const Ref<IPlaylist>& iState);
  void OK();
  void Cancel();
  bool ExecuteCommand(const QString& iCommand);

  Ref<IPlaylist> fPlaylist;
  Ref<IPlaylist> fOriginalPlaylist;
  Ref<IPlaylist> fLastState;
  TWaveformEditorMode fMode = wemPlaylist;
  std::vector<Ref<IPlaylist>> fUndoList;
  std::vector<Ref<IPlaylist>> fRedoList;
  TMultiWaveformEditor* fWaveformEditor = nullptr;
  Ref<ISourceControl> fSourceControl;
  Ref<IMultiAudioSource> fSource;
  TTimeValue fJumpBefore = 3.0;
  std::array<TALGraphicCueButton*, 16> fCueButton{};
  std::array<TALButtonSkin, 16> fCueButtonSkin;
  bool fSetCustomizedFlag = false;
  std::unique_ptr<TALButtonToolbarController<TMixEditorToolbarButton>> fToolbar;
  bool fEmbeddedMode = false;
  // Set while the window itself closes, so that closing it does not recurse.
  bool fClosing = false;
};
