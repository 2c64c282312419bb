#pragma once

#include "Classes/Formats/IConfigValues.h"

#include <QLabel>

#include <functional>

// The panel of a text screen object: one line of text in its own font, colours and alignment, which
// reports clicks and double clicks of the left button. Main thread.
class TTextPanel : public QLabel {
public:
  explicit TTextPanel(QWidget* iParent);

  const TFontSettings& TextFont() const { return fFont; }
  // Applies name, size (points at 96 pixels per inch), style and colour.
  void SetTextFont(const TFontSettings& iFont);
  // The font's height in pixels.
  int FontPixelHeight() const;
  TColor BackgroundColor() const { return fBackgroundColor; }
  void SetBackgroundColor(TColor iColor);

  std::function<void()> OnClick;
  std::function<void()> OnDoubleClick;

protected:
  void mousePressEvent(QMouseEvent* iEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* iEvent) override;

private:
  TFontSettings fFont;
  TColor fBackgroundColor = 0;
};

// Pixels of a font size in points, at the 96 pixels per inch that stored sizes assume.
int PointsToPixels(int iPoints);
int PixelsToPoints(int iPixels);
// The font on the widget, its size in pixels (so that the height is the same on every screen) and
// its colour as the palette's iTextRole.
void ApplyPixelFont(QWidget& ioWidget, const TFontSettings& iFont, QPalette::ColorRole iTextRole);
