#pragma once

#include "GUI/Editors/TCueButton.h"
#include "GUI/ICueMarkerDragSource.h"

#include "Classes/Base/Ref.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QTreeWidget>

#include <array>
#include <functional>
#include <memory>

class IBaseMessage;
class IInstanceData;
class IPlaylistItem;
class TMessageQueue;
class TPngImageList;

// The cue markers of one item, a row of 36 pixels per marker type: its colour, caption and
// position, and six buttons to step it back, step it forth, find it automatically, set it to the
// playback position, clear it and audition it. Only the rows of the filter's types are shown. A
// row dragged onto a waveform editor sets that marker there. The list writes into the item and
// repaints on the item's change messages; the playback it asks for goes through its events. Main
// thread only.
class TCueMarkerTreeView : public QTreeWidget, public ICueMarkerDragSource {
  Q_OBJECT
public:
  static constexpr int kRowHeight = 36;

  TCueMarkerTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance, TCuePositionTypes iFilter);
  ~TCueMarkerTreeView() override;

  const Ref<IPlaylistItem>& Item() const { return fItem; }
  void SetItem(const Ref<IPlaylistItem>& iValue);
  TCuePositionTypes Filter() const { return fFilter; }
  // The position a row shows: empty without an item or for a marker not set.
  QString PositionText(TCuePositionType iType) const;
  // The button of a row (whether shown or not).
  TCueButton* Button(TCuePositionType iType, TCueButtonType iButton) const;

  // ICueMarkerDragSource: the focused row's marker type; false when no row is focused. The list
  // is not reference counted (its owner frees it).
  void AddRef() const noexcept override {}
  void Release() const noexcept override {}
  bool GetSelectedPositionType(TCuePositionType& oType) override;
  // Focuses and selects the row and scrolls it into view.
  void SelectPositionType(TCuePositionType iType);
  // Runs the button's action on the focused row's marker; nothing without a focused row or item.
  // The step of minus and plus is 1 s with Ctrl, else 0.1 s with Shift, else 0.01 s.
  void ExecuteButton(TCueButtonType iButton, Qt::KeyboardModifiers iShift);

  // The playback position (below 0: none).
  std::function<TTimeValue()> OnGetPosition;
  std::function<void(TTimeValue iPosition)> OnSetPosition;
  // A stepped marker's new position, to be heard while cueing (also below 0).
  std::function<void(TTimeValue iPosition)> OnCueModeOn;
  // Switches the preview to loop playback before a loop is auditioned.
  std::function<void()> OnSetLoopMode;
  std::function<void(TTimeValue iPosition)> OnPlayFromPosition;

protected:
  void drawRow(QPainter* iPainter, const QStyleOptionViewItem& iOption, const QModelIndex& iIndex) const override;
  void resizeEvent(QResizeEvent* iEvent) override;
  void scrollContentsBy(int iDX, int iDY) override;
  void updateGeometries() override;
  void wheelEvent(QWheelEvent* iEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* iEvent) override;
  void startDrag(Qt::DropActions iSupportedActions) override;

private:
  void CreateRows();
  void PlaceButtons();
  void UpdateButtonStates();
  void ButtonMouseDown(TCueButton& iButton, Qt::MouseButton iMouseButton, Qt::KeyboardModifiers iShift);
  void ButtonClicked(TCueButton& iButton);
  void EditPosition(TCuePositionType iType);
  void TestMarker(TCuePositionType iType);

  const Ref<IInstanceData> fInstance;
  std::unique_ptr<TMessageQueue> fMessageQueue;
  Ref<IPlaylistItem> fItem;
  std::array<std::array<TCueButton*, 6>, 16> fButtons{};
  const bool fHasAutoCueEngine;
  Qt::KeyboardModifiers fMouseShiftState;
  const TCuePositionTypes fFilter;
  std::unique_ptr<TPngImageList> fButtonImages;
};
