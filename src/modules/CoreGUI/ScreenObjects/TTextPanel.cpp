#include "modules/CoreGUI/ScreenObjects/TTextPanel.h"

#include "GUI/DrawingTools.h"

#include "Classes/Base/StandardColors.h"

#include <QMouseEvent>

#include <cmath>
#include <cstdlib>

int PointsToPixels(int iPoints) {
  return static_cast<int>(std::lround(std::abs(iPoints) * 96 / 72.0));
}

int PixelsToPoints(int iPixels) {
  return static_cast<int>(std::lround(std::abs(iPixels) * 72 / 96.0));
}

TTextPanel::TTextPanel(QWidget* iParent) : QLabel(iParent) {
  setAutoFillBackground(true);
  setAlignment(Qt::AlignCenter);
  setTextFormat(Qt::PlainText);
  // The text never asks for more room than the window gives it.
  setMinimumSize(1, 1);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  SetBackgroundColor(clBtnFace);
  SetTextFont({QStringLiteral("Tahoma"), PixelsToPoints(32), 0, clWindowText});
}

void TTextPanel::SetTextFont(const TFontSettings& iFont) {
  fFont = iFont;
  QFont font = ToQFont(iFont);
  // Pixels, so that the height is the same on every screen.
  font.setPixelSize(std::max(1, FontPixelHeight()));
  setFont(font);
  QPalette colors = palette();
  colors.setColor(QPalette::WindowText, ToQColor(iFont.Color));
  setPalette(colors);
}

int TTextPanel::FontPixelHeight() const {
  return PointsToPixels(fFont.Size);
}

void TTextPanel::SetBackgroundColor(TColor iColor) {
  fBackgroundColor = iColor;
  QPalette colors = palette();
  colors.setColor(QPalette::Window, ToQColor(iColor));
  setPalette(colors);
}

void TTextPanel::mousePressEvent(QMouseEvent* iEvent) {
  QLabel::mousePressEvent(iEvent);
  if (iEvent->button() == Qt::LeftButton && OnClick) OnClick();
}

void TTextPanel::mouseDoubleClickEvent(QMouseEvent* iEvent) {
  QLabel::mouseDoubleClickEvent(iEvent);
  if (iEvent->button() == Qt::LeftButton && OnDoubleClick) OnDoubleClick();
}
