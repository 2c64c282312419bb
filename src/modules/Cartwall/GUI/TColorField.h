#pragma once

#include "Classes/Base/ColorText.h"

#include <QFrame>

#include <functional>

// A field that shows one colour. A field that can be edited opens the colour dialog (fully open,
// the preset colours as custom colours) on a click with the left mouse button; OK takes the chosen
// colour and reports it, Cancel keeps the old one. Other buttons do nothing.
class TColorField : public QFrame {
public:
  TColorField(QWidget* iParent, bool iEditable);

  TColor Color() const { return fColor; }
  void SetColor(TColor iColor);
  // Called after the user chose a colour.
  void SetOnChange(std::function<void()> iOnChange) { fOnChange = std::move(iOnChange); }

protected:
  void mousePressEvent(QMouseEvent* iEvent) override;

private:
  const bool fEditable;
  TColor fColor = clNone;
  std::function<void()> fOnChange;
};
