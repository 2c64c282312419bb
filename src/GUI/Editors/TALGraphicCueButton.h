#pragma once

#include "GUI/ICueMarkerDragSource.h"
#include "GUI/TALButton.h"

#include <QPoint>

// A skinned button for one cue marker type (its index in the row): dragged onto a waveform editor
// it sets that marker where it is dropped. Dragging starts by itself only while the button is set
// to drag automatically (the marker is not set yet); otherwise a press is a click. Main thread.
class TALGraphicCueButton : public TALGraphicButton, public ICueMarkerDragSource {
public:
  TALGraphicCueButton(QWidget* iParent, TCuePositionType iType);

  TCuePositionType PositionType() const { return fType; }
  bool DragAutomatic() const { return fDragAutomatic; }
  void SetDragAutomatic(bool iValue) { fDragAutomatic = iValue; }

  // ICueMarkerDragSource: the button's marker type. The button is not reference counted.
  void AddRef() const noexcept override {}
  void Release() const noexcept override {}
  bool GetSelectedPositionType(TCuePositionType& oType) override;

protected:
  void mousePressEvent(QMouseEvent* iEvent) override;
  void mouseMoveEvent(QMouseEvent* iEvent) override;

private:
  TCuePositionType fType;
  bool fDragAutomatic = false;
  QPoint fPressPoint;
  bool fPressed = false;
};
