#pragma once

#include "GUI/TALButton.h"

#include "Classes/Formats/TrevalonTypes.h"

#include <functional>

// What a button of a cue marker row does to its marker: step it back or forth, find it
// automatically, set it to the playback position, clear it, or audition it.
enum TCueButtonType : int { btMinus, btPlus, btAuto, btSet, btClear, btTest };

// One button of a cue marker row: its marker type (the row) and what it does. Hovered it turns sky
// blue; disabled its text turns silver. Main thread only.
class TCueButton : public TALButton {
  Q_OBJECT
public:
  TCueButton(QWidget* iParent, TCuePositionType iPositionType, TCueButtonType iButtonType);

  TCuePositionType PositionType() const { return fPositionType; }
  TCueButtonType ButtonType() const { return fButtonType; }

  // Every mouse press on the button, whichever mouse button, with the keys held.
  std::function<void(TCueButton& iButton, Qt::MouseButton iMouseButton, Qt::KeyboardModifiers iShift)> OnMouseDown;

protected:
  void mousePressEvent(QMouseEvent* iEvent) override;
  void enterEvent(QEnterEvent* iEvent) override;
  void leaveEvent(QEvent* iEvent) override;
  void changeEvent(QEvent* iEvent) override;

private:
  void UpdateLook(bool iHovered);

  const TCuePositionType fPositionType;
  const TCueButtonType fButtonType;
};
