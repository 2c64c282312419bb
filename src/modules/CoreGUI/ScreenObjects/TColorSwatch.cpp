/*
 * Keeps one colour, shows it on a small frame and lets the user change it. The button runs Select,
 * which sends the dialog's answer through SetColor and then to OnChange; a direct SetColor call
 * doesn't notify, so code can fill the swatch silently.
 */
#include "modules/CoreGUI/ScreenObjects/TColorSwatch.h"

#include "GUI/ColorDialog.h"
#include "GUI/DrawingTools.h"

#include "Classes/Base/Translate.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>

TColorSwatch::TColorSwatch(QWidget* iParent)
    : QWidget(iParent), shColor(new QFrame(this)), btnSelect(new QPushButton(Translate("Select..."), this)) {
  shColor->setFixedSize(41, 21);
  shColor->setFrameShape(QFrame::Box);
  // Without this the frame would not paint the Window colour that SetColor puts in its palette.
  shColor->setAutoFillBackground(true);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(shColor);
  layout->addWidget(btnSelect);
  layout->addStretch();
  connect(btnSelect, &QPushButton::clicked, this, [this] { Select(); });
  SetColor(fColor);
}

void TColorSwatch::SetColor(TColor iColor) {
  fColor = iColor;
  QPalette colors = shColor->palette();
  colors.setColor(QPalette::Window, ToQColor(iColor));
  shColor->setPalette(colors);
}

void TColorSwatch::Select() {
  SetColor(SelectColorInDialog(this, fColor));
  // Runs after Cancel too, then with the unchanged colour.
  if (OnChange) OnChange(fColor);
}
