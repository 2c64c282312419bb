#pragma once

#include "GUI/Editors/TBaseCueEditorForm.h"

class QSlider;

// The cue editor without a waveform: a track bar over the item (0 to 1000 per mille of its
// duration; 1001 counts as 1000) moves the player and follows it while it plays. Main thread only.
class TTextCueEditorForm : public TBaseCueEditorForm {
public:
  static const TFormClass& FormClassInfo();

  TTextCueEditorForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  void SetItem(const Ref<IPlaylistItem>& iItem) override;

  QSlider* const tbPlaybackPosition;

protected:
  void TimerTick() override;

private:
  void PositionChanged(int iValue);

  // Set while the timer moves the track bar, so that the move does not seek.
  bool fDontSeek = false;
};
