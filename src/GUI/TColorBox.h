#pragma once

#include "Classes/Base/ColorText.h"

#include <QComboBox>

// A drop-down list of colours with their names: a custom colour (chosen in the colour dialog),
// the standard and extended colours and the desktop's theme colours. A colour that is not listed
// becomes the custom entry.
class TColorBox : public QComboBox {
  Q_OBJECT

public:
  explicit TColorBox(QWidget* iParent = nullptr);

  TColor Selected() const;
  void SetSelected(TColor iColor);

private:
  void SetCustomColor(TColor iColor);
  void Activated(int iIndex);

  int fLastIndex = -1;
};
