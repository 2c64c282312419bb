#pragma once

#include "GUI/Config/TBaseToolWindowForm.h"

class IPlaylist;
class IPlaylistItem;
class ISourceControl;
class QLabel;
class QSlider;
class QTimer;
class QToolButton;
class TPlaylistDropTarget;

// The screen object "PFLPlayer": pre-listens one item on the devices of "PFLScreenObject" as
// external PFL. An item dragged onto it plays at once: one item as it is, several as one
// container, with Shift as one hook container; files from a file manager one at a time, imported
// on release. A position bar (0 … 1001), start, pause, jump to the end, close and the played and
// remaining time. No keys besides the base keys and no dialog.
class TPFLToolWindowForm : public TBaseToolWindowForm {
public:
  static const TFormClass& FormClassInfo();

  TPFLToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
  // The drop target goes before the window.
  ~TPFLToolWindowForm() override;

  // Plays the item on the PFL devices in place of the item played so far.
  void LoadItem(const Ref<IPlaylistItem>& iItem);
  // The item of a drop of several: a hook container with Shift, else a container of copies; one
  // item is copied.
  Ref<IPlaylistItem> DroppedItem(const Ref<IPlaylist>& iItems, Qt::KeyboardModifiers iModifiers);
  // Whether a drag from this source of the program can be dropped: another view's items, the
  // first playable.
  bool AcceptsDrag(QObject* iSource);
  void DropFrom(QObject* iSource, Qt::KeyboardModifiers iModifiers);
  void UpdateControls();
  // One tick of the timer: the bar and the times follow the position.
  void timPFLTimer();
  // The bar moved by the user: seeks to the whole seconds of that share and plays.
  void tbPFLPositionChange();
  const Ref<ISourceControl>& SourceControl() const { return fPFLSourceControl; }

  QSlider* const tbPFLPosition;
  QWidget* const pnlBottom;
  QToolButton* const btnPFLStart;
  QToolButton* const btnPFLPause;
  QToolButton* const btnPFLEndMon;
  QLabel* const pnlPFLTime;
  QToolButton* const btnPFLClose;
  QTimer* const timPFL;

protected:
  void showEvent(QShowEvent* iEvent) override;
  void dragEnterEvent(QDragEnterEvent* iEvent) override;
  void dragMoveEvent(QDragMoveEvent* iEvent) override;
  void dropEvent(QDropEvent* iEvent) override;

private:
  void ClosePFL();

  Ref<ISourceControl> fPFLSourceControl;
  TPlaylistDropTarget* fDropTarget = nullptr;
  bool fFirstShow = true;
};
