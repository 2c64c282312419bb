/*
 * Converts colours and fonts between the program's settings and Qt, draws centred, fitted and
 * outlined text, and reads tree colours from the configuration. The brightness functions work on
 * TColor values but go through ToQColor, so they share its handling of special colours.
 */
#include "GUI/DrawingTools.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/IStrings.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <cmath>

QColor ToQColor(TColor iColor) {
  // Handled before ResolveColor because transparency cannot be expressed in the three colour
  // bytes. In those, red is the lowest: 0x336699 gives red 0x99, green 0x66 and blue 0x33.
  if (iColor == clNone) return QColor(Qt::transparent);
  const TColor rgb = ResolveColor(iColor);
  return QColor(rgb & 0xFF, rgb >> 8 & 0xFF, rgb >> 16 & 0xFF);
}

// Alpha is not carried over, so a transparent colour does not come back as clNone.
TColor FromQColor(const QColor& iColor) {
  return RGBToColor(iColor.red(), iColor.green(), iColor.blue());
}

QFont ToQFont(const TFontSettings& iFont) {
  QFont font(iFont.Name);
  // A size of 0 or less keeps the default size of QFont.
  if (iFont.Size > 0) font.setPointSize(iFont.Size);
  // Style is a set of bits, so 5 means bold and underlined.
  font.setBold(iFont.Style & 1);
  font.setItalic(iFont.Style & 2);
  font.setUnderline(iFont.Style & 4);
  font.setStrikeOut(iFont.Style & 8);
  return font;
}

void DrawCenteredText(QPainter& ioPainter, const QRect& iRect, const QString& iText) {
  const QFontMetrics metrics(ioPainter.font());
  const int width = metrics.horizontalAdvance(iText);
  const int height = metrics.height();
  // Computed from the width because QRect::right() is one less than left plus width. With left 10,
  // width 100 and a text 40 wide, x becomes 10 + (110 - 10 - 40) / 2 = 40. Text wider than the
  // rectangle sticks out on both sides.
  const int right = iRect.left() + iRect.width();
  const int bottom = iRect.top() + iRect.height();
  const int x = iRect.left() + (right - iRect.left() - width) / 2;
  const int y = iRect.top() + (bottom - iRect.top() - height) / 2;
  ioPainter.drawText(QRect(x, y, width, height), Qt::AlignLeft | Qt::AlignTop, iText);
}

QFont FontFittingRect(const QFont& iFont, const QRect& iRect, int iFlags, const QString& iText,
                      int iSmallestPointSize) {
  QFont font = iFont;
  const auto fits = [&] {
    const QRect needed = QFontMetrics(font).boundingRect(iRect, iFlags, iText);
    return needed.width() <= iRect.width() && needed.height() <= iRect.height();
  };
  // Shrinks by one point at a time and never enlarges. From 12 with a smallest size of 8, it tests
  // 12 to 9 and then returns 8 untested, so the text may still not fit. A font sized in pixels
  // reports -1 and comes back unchanged.
  for (int size = font.pointSize(); size > iSmallestPointSize && !fits();) font.setPointSize(--size);
  return font;
}

void DrawTextOutlined(QPainter& ioPainter, int iX, int iY, const QString& iText) {
  QPainterPath path;
  // addText expects the baseline, while iY is the top of the text, hence the added ascent. The
  // painter's pen draws the outline and its brush fills the letters.
  path.addText(iX, iY + QFontMetrics(ioPainter.font()).ascent(), ioPainter.font(), iText);
  ioPainter.drawPath(path);
}

void EnableControlWithFont(QWidget& ioControl, bool iEnabled) {
  ioControl.setEnabled(iEnabled);
  QPalette palette = ioControl.palette();
  const QColor color = iEnabled ? QColor(Qt::black) : QColor(0x80, 0x80, 0x80);
  // Qt picks the colour group by the widget's state, so all three are set to give the same colour
  // in each state.
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::WindowText, color);
    palette.setColor(group, QPalette::Text, color);
    palette.setColor(group, QPalette::ButtonText, color);
  }
  ioControl.setPalette(palette);
}

TColor ScaleColorBrightness(TColor iColor, float iFactor) {
  const QColor color = ToQColor(iColor);
  // The clamp keeps the value valid for fromHslF: lightness 0.4 times 1.5 gives 0.6, while 0.8
  // times 1.5 stops at 1, which is white.
  const float lightness = std::clamp(static_cast<float>(color.lightnessF()) * iFactor, 0.0f, 1.0f);
  // Greys have no hue (-1); any hue will do with no saturation.
  const float hue = std::max(0.0f, static_cast<float>(color.hslHueF()));
  return FromQColor(QColor::fromHslF(hue, color.hslSaturationF(), lightness));
}

float GetPerceivedBrightness(TColor iColor) {
  const QColor color = ToQColor(iColor);
  const float red = static_cast<float>(color.red());
  const float green = static_cast<float>(color.green());
  const float blue = static_cast<float>(color.blue());
  // The weights add up to 1, so the result runs from 0 for black to 255 for white. Pure green
  // gives about 195, pure red about 139.
  return std::sqrt(0.299f * red * red + 0.587f * green * green + 0.114f * blue * blue);
}

void AddPresetColors(const Ref<IStrings>& ioStrings) {
  static const char* const kPresets[] = {"3C4CE7", "227EE6", "0FC4F1", "71CC2E",
                                         "9CBC1A", "DB9834", "B6599B"};
  // Letters follow the array order, giving ColorA to ColorG, so a preset inserted in the middle
  // renames those after it.
  char letter = 'A';
  for (const char* preset : kPresets)
    ioStrings->Add(
        QStringLiteral("Color%1=%2").arg(QChar::fromLatin1(letter++), QString::fromLatin1(preset)));
}

void LoadTreeColors(IConfiguration& iConfig, const QString& iCategory, const QStringList& iSections,
                    TTreeColors& ioColors) {
  // The colour already in the field is passed along and then replaced by the result, so ioColors
  // must be filled before the call.
  const auto read = [&](const char* iKey, TColor& ioColor) {
    ioColor = iConfig.ReadColorEx(iCategory, iSections, QString::fromLatin1(iKey), ioColor);
  };
  read("BorderColor", ioColors.BorderColor);
  read("DisabledColor", ioColors.DisabledColor);
  read("DropMarkColor", ioColors.DropMarkColor);
  read("DropTargetBorderColor", ioColors.DropTargetBorderColor);
  read("DropTargetColor", ioColors.DropTargetColor);
  read("FocusedSelectionBorderColor", ioColors.FocusedSelectionBorderColor);
  read("FocusedSelectionColor", ioColors.FocusedSelectionColor);
  read("GridLineColor", ioColors.GridLineColor);
  read("HeaderHotColor", ioColors.HeaderHotColor);
  read("HotColor", ioColors.HotColor);
  read("SelectionRectangleBlendColor", ioColors.SelectionRectangleBlendColor);
  read("SelectionRectangleBorderColor", ioColors.SelectionRectangleBorderColor);
  read("TreeLineColor", ioColors.TreeLineColor);
  read("UnfocusedSelectionBorderColor", ioColors.UnfocusedSelectionBorderColor);
  read("UnfocusedSelectionColor", ioColors.UnfocusedSelectionColor);
}
