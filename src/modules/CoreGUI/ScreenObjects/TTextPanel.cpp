/*
 * Shows one line of text in its own font and colours and passes left clicks on to callbacks. Font
 * sizes are stored in points and turned into pixels at 96 per inch; text colour and background
 * live in separate palette roles, so either can change without touching the other.
 */
#include "modules/CoreGUI/ScreenObjects/TTextPanel.h"

#include "GUI/DrawingTools.h"

#include "Classes/Base/StandardColors.h"

#include <QMouseEvent>

#include <cmath>
#include <cstdlib>

int PointsToPixels(int iPoints) {
  return static_cast<int>(std::lround(std::abs(iPoints) * 96 / 72.0));
}

// Rounding makes this an inexact inverse: 32 pixels give 24 points and 32 again, but 10 pixels
// give 8 points and then 11.
int PixelsToPoints(int iPixels) {
  return static_cast<int>(std::lround(std::abs(iPixels) * 72 / 96.0));
}

void ApplyPixelFont(QWidget& ioWidget, const TFontSettings& iFont, QPalette::ColorRole iTextRole) {
  QFont font = ToQFont(iFont);
  // Size 0 would give 0 pixels, which QFont rejects, so 1 is the floor.
  font.setPixelSize(std::max(1, PointsToPixels(iFont.Size)));
  ioWidget.setFont(font);
  QPalette colors = ioWidget.palette();
  colors.setColor(iTextRole, ToQColor(iFont.Color));
  ioWidget.setPalette(colors);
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
  ApplyPixelFont(*this, iFont, QPalette::WindowText);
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
  // Calling an empty std::function throws, hence the test.
  if (iEvent->button() == Qt::LeftButton && OnClick) OnClick();
}

void TTextPanel::mouseDoubleClickEvent(QMouseEvent* iEvent) {
  QLabel::mouseDoubleClickEvent(iEvent);
  if (iEvent->button() == Qt::LeftButton && OnDoubleClick) OnDoubleClick();
}
