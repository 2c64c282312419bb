#pragma once

#include "Classes/Base/ColorText.h"

#include <QWidget>

#include <functional>

class QFrame;
class QPushButton;

// A colour of a screen object's dialog: a swatch and "Select...", which opens the colour dialog on
// the swatch's colour and reports the chosen one.
class TColorSwatch : public QWidget {
public:
  explicit TColorSwatch(QWidget* iParent);

  TColor Color() const { return fColor; }
  void SetColor(TColor iColor);
  // The "Select..." button's work: the colour dialog; Cancel keeps the colour.
  void Select();

  std::function<void(TColor)> OnChange;
  QFrame* const shColor;
  QPushButton* const btnSelect;

private:
  TColor fColor = clBlack;
};
