/*
 * Gives the button its fixed font and border and recolours it as the mouse or its enabled state
 * changes. The enter, leave and change handlers run the base handler first and then UpdateLook,
 * which works out both colours afresh.
 */
#include "GUI/Editors/TCueButton.h"

#include "Classes/Base/StandardColors.h"

#include <QEnterEvent>
#include <QEvent>
#include <QMouseEvent>

namespace {

constexpr TColor kHoverColor = 0xF0CAA6;  // sky blue
constexpr TColor kBorderColor = 0x808080;

}  // namespace

TCueButton::TCueButton(QWidget* iParent, TCuePositionType iPositionType, TCueButtonType iButtonType)
    : TALButton(iParent), fPositionType(iPositionType), fButtonType(iButtonType) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);
  SetBorderColor(kBorderColor);
  SetGlyphLayout(blGlyphLeft);
  TFontSettings font = FontSettings();
  font.Name = QStringLiteral("Tahoma");
  font.Size = 14;
  SetFontSettings(font);
  UpdateLook(false);
}

// OnMouseDown runs before the base handler, so the owner knows the held keys by the time the
// pressed signal is emitted.
void TCueButton::mousePressEvent(QMouseEvent* iEvent) {
  if (OnMouseDown) OnMouseDown(*this, iEvent->button(), iEvent->modifiers());
  TALButton::mousePressEvent(iEvent);
}

void TCueButton::enterEvent(QEnterEvent* iEvent) {
  TALButton::enterEvent(iEvent);
  UpdateLook(true);
}

void TCueButton::leaveEvent(QEvent* iEvent) {
  TALButton::leaveEvent(iEvent);
  UpdateLook(false);
}

void TCueButton::changeEvent(QEvent* iEvent) {
  TALButton::changeEvent(iEvent);
  // This event says nothing about the mouse, so the hover state is asked from the widget.
  if (iEvent->type() == QEvent::EnabledChange) UpdateLook(underMouse());
}

void TCueButton::UpdateLook(bool iHovered) {
  SetColor(iHovered && isEnabled() ? kHoverColor : clBtnFace);
  TFontSettings font = FontSettings();
  font.Color = isEnabled() ? clBlack : clSilver;
  SetFontSettings(font);
}
