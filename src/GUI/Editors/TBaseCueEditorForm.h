#pragma once

#include "GUI/TALButtonSkin.h"
#include "GUI/TBaseInstanceForm.h"

#include "Classes/Base/Ref.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TrevalonGUITypes.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <functional>

class IAudioSource;
class IPlaylistItem;
class ISourceControl;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;
class QVBoxLayout;
class TALGraphicButton;

// What a marker command or marker button does to the selected marker: step it back or forth by
// 0.01 s, set it to the playback position, audition it, or clear it.
enum TCueMarkerAction : int { cmaMinus, cmaPlus, cmaSet, cmaTest, cmaClear };

// Base of the windows in which the cue markers of one playlist item are set while the item is
// auditioned on a pre-fade-listen source control. It shows the playback toolbar with the elapsed
// and remaining time and the marker list; descendants put their view of the item above the
// toolbar. The host supplies the player: it answers OnGetPFLSourceControl when the editor first
// needs one and hands over (or drops) its player through SetSourceControl. Markers are written into
// the item directly (the host passes a copy when it wants OK and Cancel). Observes the remote
// controller for the "PFL …" commands. Main thread only.
class TBaseCueEditorForm : public TBaseInstanceForm {
public:
  static const TFormClass& FormClassInfo();

  TBaseCueEditorForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
  ~TBaseCueEditorForm() override;

  const Ref<IPlaylistItem>& Item() const { return fItem; }
  // Shows the item (none: empty) and drops the player: the host supplies it again.
  virtual void SetItem(const Ref<IPlaylistItem>& iItem);
  // Lets go of the audio file: forgets the position kept without a player.
  virtual void ReleaseFile();
  const Ref<ISourceControl>& SourceControl() const { return fSourceControl; }
  void SetSourceControl(const Ref<ISourceControl>& iValue);
  // The caption before " - " and the item's title.
  void SetBaseCaption(const QString& iValue);

  // The player's position, or the position kept while there is none (-1: none).
  TTimeValue GetPosition();
  // Moves the player (or the kept position) and shows the times at once.
  void SetPosition(TTimeValue iPosition);
  // Plays the item from the position.
  void PlayFromPosition(TTimeValue iPosition);
  // Selects the marker's row in the marker list (a view that shows markers reports its choice).
  void SelectCueMarker(TCuePositionType iType);
  // The marker of the selected row; false when none is selected.
  bool SelectedCueMarker(TCuePositionType& oType) const;
  // Runs the action on the selected marker; nothing without an item or a selection.
  void ExecuteMarkerAction(TCueMarkerAction iAction);

  void btnPauseClick();
  void btnPlayClick();
  void btnResetClick();
  void btnEndMonClick();

  // Asked for the player when the editor needs one and has none.
  std::function<Ref<ISourceControl>()> OnGetPFLSourceControl;
  // Held for hosts and descendants: the base never raises it.
  std::function<void()> OnWantSourceControl;

  QWidget* const pnlTop;
  QWidget* const pnlToolbar;
  TALGraphicButton* const btnPause;
  TALGraphicButton* const btnPlay;
  TALGraphicButton* const btnReset;
  QLabel* const lblElapsed;
  QLabel* const lblRemain;
  TALGraphicButton* const btnEndMon;
  QTreeWidget* const lvMarkers;
  QPushButton* const btnMarkerMinus;
  QPushButton* const btnMarkerPlus;
  QPushButton* const btnMarkerSet;
  QPushButton* const btnMarkerClear;
  QPushButton* const btnMarkerTest;
  // The position timer (100 ms): the times, and what descendants follow.
  QTimer* const timTimer;

protected:
  TBaseCueEditorForm(const TFormClass& iClass, QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  // The player the host gives, asked for when there is none yet; raises "Unable to get PFL source
  // control" when no host answers.
  Ref<ISourceControl> GetPFLSourceControl();
  // Pause and Play follow the player's state.
  virtual void UpdatePlaybackButtons();
  // Every tick of timTimer; descendants call the base first.
  virtual void TimerTick();
  // The "PFL …" commands and the player's messages.
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

  // Puts the descendant's view of the item above the toolbar.
  void SetTopView(QWidget* iView);
  // A skinned button at the right end of the toolbar, with the class's icon of that index.
  TALGraphicButton* AddToolbarButton(const QString& iHint, int iImageIndex);
  // Applies the button skin to a toolbar button for its current state.
  void PaintToolbarButton(TALGraphicButton& ioButton, bool iActive);

  TALButtonSkin fButtonSkin;

private:
  void BuildControls();
  void ExecutePFLCommand(const QString& iCommand);
  void UpdateTimes();
  void UpdateMarkerList();

  Ref<IPlaylistItem> fItem;
  Ref<ISourceControl> fSourceControl;
  Ref<IAudioSource> fSource;
  TTimeValue fCurrentPosition = -1;
  TCueEditorOptions fOptions;
  QString fBaseCaption;
  QVBoxLayout* fTopLayout = nullptr;
  QHBoxLayout* fToolbarLayout = nullptr;
};
