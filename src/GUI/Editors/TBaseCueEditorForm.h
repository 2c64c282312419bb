#pragma once

#include "GUI/TALButtonSkin.h"
#include "GUI/TBaseInstanceForm.h"

#include "Classes/Base/Ref.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TrevalonGUITypes.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <functional>

class IAudioSource;
class IDatabase;
class IPlaylistItem;
class ISourceControl;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTimer;
class QVBoxLayout;
class TALGraphicButton;
class TCueMarkerTreeView;
class TEditCueDataForm;

// Base of the windows in which the cue markers of one playlist item are set while the item is
// auditioned on a pre-fade-listen source control. It shows the playback toolbar with the elapsed
// and remaining time and the countdown to the next ramp, the marker lists ("Favorites" with the
// configured favourite marker types, "All" with every type) and the item's cue data ("Other"), and
// optionally the export buttons; descendants put their view of the item above the toolbar. The
// host supplies the player: it answers OnGetPFLSourceControl when the editor first needs one and
// hands over (or drops) its player through SetSourceControl. Markers are written into the item
// directly (the host passes a copy when it wants OK and Cancel). Observes the remote controller for
// the "PFL …" commands. Main thread only.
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
  const QString& BaseCaption() const { return fBaseCaption; }
  void SetBaseCaption(const QString& iValue);
  // Whether the export buttons are shown; each of them only with its feature enabled.
  bool ExportButtons() const;
  void SetExportButtons(bool iValue);

  // The player's position, or the position kept while there is none (-1: none).
  TTimeValue GetPosition();
  // Moves the player (or the kept position) and shows the times at once.
  void SetPosition(TTimeValue iPosition);
  // Plays the item from the position.
  void PlayFromPosition(TTimeValue iPosition);
  // Selects the marker's row in both marker lists (a view that shows markers reports its choice).
  void SelectCueMarker(TCuePositionType iType);
  // The stutter mode: a stepped marker is heard at its new position.
  void CueModeOn(TTimeValue iPosition);
  bool LoopMode() const { return fLoopMode; }
  // Loop playback of the player on or off.
  void SetLoopMode(bool iValue);
  TCuePositionTypes FavoriteMarkers() const { return fFavoriteMarkers; }

  void btnPauseClick();
  void btnPlayClick();
  void btnResetClick();
  void btnEndMonClick();
  void btnLoopModeClick() { SetLoopMode(!fLoopMode); }
  void btnExportTagClick();
  void btnExportTMDClick();
  void btnExportDatabaseClick();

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
  TALGraphicButton* const btnLoopMode;
  QLabel* const lblRamp;
  QSplitter* const splMain;
  QTabWidget* const pcMain;
  QWidget* const tsFavoriteMarkers;
  QWidget* const tsAllMarkers;
  QWidget* const tsOther;
  QWidget* const pnlExport;
  QPushButton* const btnExportTag;
  QPushButton* const btnExportTMD;
  QPushButton* const btnExportDatabase;
  TCueMarkerTreeView* fFavoritesCueMarkerTreeView = nullptr;
  TCueMarkerTreeView* fAllCueMarkerTreeView = nullptr;
  TEditCueDataForm* fEditCueDataForm = nullptr;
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
  void BuildToolbar();
  TCueMarkerTreeView* AddMarkerList(QWidget* iTab, TCuePositionTypes iFilter);
  void ExecutePFLCommand(const QString& iCommand);
  void ExecuteMarkerCommand(const QString& iCommand);
  void UpdateTimes();
  void UpdateExportButtons();

  Ref<IPlaylistItem> fItem;
  Ref<ISourceControl> fSourceControl;
  Ref<IAudioSource> fSource;
  Ref<IDatabase> fDatabase;
  TTimeValue fCurrentPosition = -1;
  TCueEditorOptions fOptions;
  TCuePositionTypes fFavoriteMarkers;
  QString fBaseCaption;
  bool fLoopMode = false;
  bool fTopPanelResized = false;
  QVBoxLayout* fTopLayout = nullptr;
  QHBoxLayout* fToolbarLayout = nullptr;
};
