#pragma once

#include "modules/Playout/GUI/ControlBarButtons.h"

#include "GUI/TBaseInstanceForm.h"

#include "Classes/Formats/TrevalonGUITypes.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <array>
#include <functional>
#include <memory>

class IPlaybackControl;
class IPlaylist;
class IPlaylistItem;
class IPlaylistItemMetadata;
class IPlayoutInstance;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTimeEdit;
class QTimer;
class TALButtonSkin;
class TPlaybackTreeView;
class TWaveformDisplay;

// The buttons of a playlist window's edit bar.
enum TEditBarButton : int { ebbEditTiming, ebbEditHourlyFixTime, ebbEditMoveUp, ebbEditMoveDown };

// The window of one playlist of the playout: the control bar (automation, the next event, the end of
// the playlist and the editing buttons), the edit bar that edits the one selected item in place
// with its waveform below it, and the playlist view filling the rest. It follows its playback control
// through its own message queue. Main thread.
class TPlaybackForm : public TBaseInstanceForm {
public:
  static const TFormClass& FormClassInfo();

  TPlaybackForm(QWidget* iOwner, const Ref<IPlaybackControl>& iPlaybackControl,
                const Ref<IPlayoutInstance>& iInstance);
  ~TPlaybackForm() override;

  TPlaybackTreeView* TreeView() const { return fTreeView; }
  TALButtonToolbarController<TControlBarButton2>& ControlBar() const { return *fControlBar; }
  bool EditBarVisible() const;
  TALGraphicButton& EditBarButton(TEditBarButton iButton) const { return *fEditBarButtons[iButton]; }
  QTimeEdit& EditFixTime() const { return *dtpEditFixTime; }
  QPlainTextEdit& EditComment() const { return *memEditComment; }
  const Ref<IPlaylistItem>& EditItem() const { return fEditItem; }
  TDurationButtonType DurationButtonType() const { return fDurationButtonType; }

  // The control bar's buttons from the automation state; AUTO flashes by the tick count.
  void UpdateControlBar();
  void UpdateEndTimeButton();
  // "E" and the next event's time, or "E  --:--:--" when none is due.
  void UpdateEventButton();
  // The work of the 500-ms timer: AUTO flashing, the end time and the next event's time.
  void TimerTick();
  void ControlBarButtonClick(TControlBarButton2 iButton, Qt::KeyboardModifiers iShiftState);

  // The view's selection or focus changed (after the move buttons and the edit bar followed).
  std::function<void()> OnSelectionChange;

protected:
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

private:
  void CreateControlBar();
  void CreateEditBar();
  void LoadSkins();
  void SelectionChanged();
  // The move buttons and the edit bar from the view's selection; repaints the edit bar's buttons.
  void UpdateMoveAndEditBar();
  // These two set the edit bar's controls; their callers repaint the buttons once afterwards.
  void SetEditItem(const Ref<IPlaylistItem>& iItem, const Ref<IPlaylistItemMetadata>& iMetadata,
                   const Ref<IPlaylist>& iParent);
  void LoadEditFields();
  void RepaintEditBarButton(TEditBarButton iButton);
  void RepaintEditBarButtons();
  void ToggleEditBar();
  void EditTimingClick();
  void EditHourlyFixTimeClick();
  // Moves fMoveItem one place within fMoveItemParent (at the ends nothing); whether it moved.
  bool MoveItem(int iDirection);
  void MoveEditItem(int iDirection);
  void NextClick(Qt::KeyboardModifiers iShiftState);
  void ShowEventScheduler();

  const Ref<IPlayoutInstance> fPOInstance;
  const Ref<IPlaybackControl> fPlaybackControl;
  const int fIndex;
  TControlBarOptions fControlBarOptions;
  TDurationButtonType fDurationButtonType = dbtEndTime;

  QWidget* pnlControlBar = nullptr;
  QWidget* pnlMain = nullptr;
  QWidget* pnlEditBar = nullptr;
  QWidget* pnlWaveform = nullptr;
  std::unique_ptr<TALButtonToolbarController<TControlBarButton2>> fControlBar;
  TPlaybackTreeView* fTreeView = nullptr;
  TWaveformDisplay* fWaveformDisplay = nullptr;
  QTimer* timTimer = nullptr;

  std::array<TALGraphicButton*, 4> fEditBarButtons{};
  std::array<std::unique_ptr<TALButtonSkin>, 4> fEditBarButtonSkin;
  QTimeEdit* dtpEditFixTime = nullptr;
  QPlainTextEdit* memEditComment = nullptr;
  QTimeEdit* dtpEditDuration = nullptr;
  QLineEdit* edEditEndType = nullptr;
  QMenu* mnuEditTiming = nullptr;
  // Set while the edit fields are filled from the item, so their change signals write nothing back.
  bool fLoadingEditFields = false;
  bool fSelectionChangeQueued = false;

  Ref<IPlaylistItem> fEditItem;
  Ref<IPlaylistItemMetadata> fEditMetadata;
  Ref<IPlaylist> fEditItemParent;
  Ref<IPlaylistItem> fMoveItem;
  Ref<IPlaylist> fMoveItemParent;
};
