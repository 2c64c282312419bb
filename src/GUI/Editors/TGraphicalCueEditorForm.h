#pragma once

#include "GUI/Editors/TBaseCueEditorForm.h"

class TWaveformDisplay;

// The waveform options of the cue editor where the configuration has no key of its own.
TWaveformOptions DefaultCueEditorWaveformOptions();

// The cue editor with the item's waveform above its toolbar: markers are selected and moved on the
// waveform, a double click auditions, and the zoom buttons and "CUEEDITOR ZOOM IN", "CUEEDITOR ZOOM
// OUT" and "CUEEDITOR ZOOM OUT FULL" zoom it. Its options and looks come from category "gui",
// section "CueEditor", keys beginning with "Waveform". Main thread only.
class TGraphicalCueEditorForm : public TBaseCueEditorForm {
public:
  static const TFormClass& FormClassInfo();

  TGraphicalCueEditorForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
  ~TGraphicalCueEditorForm() override;

  void SetItem(const Ref<IPlaylistItem>& iItem) override;
  void ReleaseFile() override;

  TWaveformDisplay* const fWaveformDisplay;
  TALGraphicButton* const btnZoomOutFull;
  TALGraphicButton* const btnZoomOut;
  TALGraphicButton* const btnZoomIn;
  TALGraphicButton* const btnReload;

protected:
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  void UpdatePlaybackButtons() override;
};
