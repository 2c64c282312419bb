/*
 * Offers a fixed table of named colours in a combo box, with row 0 reserved for a custom colour.
 * Each row carries its colour as item data, which Selected reads back. fLastIndex follows the
 * accepted choice, so that cancelling the colour dialog can return to it.
 */
#include "GUI/TColorBox.h"

#include "GUI/DrawingTools.h"

#include "Classes/Base/StandardColors.h"
#include "Classes/Base/Translate.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

namespace {

// Name is the untranslated text; the constructor translates it when it fills the rows.
struct TNamedColor {
  TColor Color;
  const char* Name;
};

// Standard, extended and theme colours in the order the list shows them.
constexpr TNamedColor kColorBoxColors[] = {
    {clBlack, "Black"},
    {clMaroon, "Maroon"},
    {clGreen, "Green"},
    {clOlive, "Olive"},
    {clNavy, "Navy"},
    {clPurple, "Purple"},
    {clTeal, "Teal"},
    {clGray, "Gray"},
    {clSilver, "Silver"},
    {clRed, "Red"},
    {clLime, "Lime"},
    {clYellow, "Yellow"},
    {clBlue, "Blue"},
    {clFuchsia, "Fuchsia"},
    {clAqua, "Aqua"},
    {clWhite, "White"},
    {clMoneyGreen, "Money Green"},
    {clSkyBlue, "Sky Blue"},
    {clCream, "Cream"},
    {clMedGray, "Medium Gray"},
    {ThemeColor(0), "Scroll Bar"},
    {ThemeColor(1), "Background"},
    {ThemeColor(2), "Active Caption"},
    {ThemeColor(3), "Inactive Caption"},
    {ThemeColor(4), "Menu"},
    {ThemeColor(5), "Window"},
    {ThemeColor(6), "Window Frame"},
    {ThemeColor(7), "Menu Text"},
    {ThemeColor(8), "Window Text"},
    {ThemeColor(9), "Caption Text"},
    {ThemeColor(10), "Active Border"},
    {ThemeColor(11), "Inactive Border"},
    {ThemeColor(12), "Application Workspace"},
    {ThemeColor(13), "Highlight"},
    {ThemeColor(14), "Highlight Text"},
    {ThemeColor(15), "Button Face"},
    {ThemeColor(16), "Button Shadow"},
    {ThemeColor(17), "Gray Text"},
    {ThemeColor(18), "Button Text"},
    {ThemeColor(19), "Inactive Caption Text"},
    {ThemeColor(20), "Button Highlight"},
    {ThemeColor(21), "3D Dark Shadow"},
    {ThemeColor(22), "3D Light"},
    {ThemeColor(23), "Info Text"},
    {ThemeColor(24), "Info Background"},
};

QIcon ColorSwatch(TColor iColor) {
  QPixmap pixmap(16, 16);
  pixmap.fill(ToQColor(iColor));
  QPainter painter(&pixmap);
  painter.setPen(Qt::black);
  // A one-pixel outline reaches one pixel beyond the given width and height, so 15 covers pixels 0
  // to 15 of the 16-pixel icon.
  painter.drawRect(0, 0, 15, 15);
  return QIcon(pixmap);
}

}  // namespace

TColorBox::TColorBox(QWidget* iParent) : QComboBox(iParent) {
  addItem(Translate("Custom..."), QVariant::fromValue(clBlack));
  setItemIcon(0, ColorSwatch(clBlack));
  for (const TNamedColor& color : kColorBoxColors)
    addItem(ColorSwatch(color.Color), Translate(color.Name), QVariant::fromValue(color.Color));
  // Row 1 is the first table entry, Black, because the custom row comes before the table.
  setCurrentIndex(1);
  fLastIndex = 1;
  // Qt emits activated only for a choice by the user, so setting the index from code never opens
  // the dialog.
  connect(this, &QComboBox::activated, this, &TColorBox::Activated);
}

TColor TColorBox::Selected() const {
  return currentIndex() < 0 ? clBlack : currentData().value<TColor>();
}

// The search starts after the custom row, so a colour in the table is shown by name: clRed, entry
// 9 of the table counted from 0, selects row 10. A colour not found there becomes the custom one.
void TColorBox::SetSelected(TColor iColor) {
  for (int i = 1; i < count(); ++i)
    if (itemData(i).value<TColor>() == iColor) {
      setCurrentIndex(i);
      fLastIndex = i;
      return;
    }
  SetCustomColor(iColor);
}

// Data and icon change together, as Selected reads the one while the user sees the other.
void TColorBox::SetCustomColor(TColor iColor) {
  setItemData(0, QVariant::fromValue(iColor));
  setItemIcon(0, ColorSwatch(iColor));
  setCurrentIndex(0);
  fLastIndex = 0;
}

// The box already stands on row 0 when the dialog opens. If row 5 was chosen before, cancelling
// gives an invalid colour and goes back to row 5, leaving the custom colour as it was.
void TColorBox::Activated(int iIndex) {
  if (iIndex != 0) {
    fLastIndex = iIndex;
    return;
  }
  const QColor chosen = QColorDialog::getColor(ToQColor(itemData(0).value<TColor>()), this);
  if (chosen.isValid())
    SetCustomColor(FromQColor(chosen));
  else
    setCurrentIndex(fLastIndex);
}
