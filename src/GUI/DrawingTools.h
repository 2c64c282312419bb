#pragma once

#include "Classes/Base/ColorText.h"
#include "Classes/Base/Ref.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

class IConfiguration;
struct TFontSettings;
class IStrings;
class QPainter;
class QRect;
class QWidget;

// The colour as Qt draws it; theme colours resolved, clNone transparent.
QColor ToQColor(TColor iColor);
TColor FromQColor(const QColor& iColor);
// The font's face, point size (none for 0 or less) and style; its colour is the caller's.
QFont ToQFont(const TFontSettings& iFont);

// The text with its extent centred in the rectangle (halves of odd remainders dropped).
void DrawCenteredText(QPainter& ioPainter, const QRect& iRect, const QString& iText);
// The text as an outline in the painter's pen filled with its brush, its top left at (x, y).
void DrawTextOutlined(QPainter& ioPainter, int iX, int iY, const QString& iText);
// The font made smaller, a point at a time down to the smallest size, until the text drawn with
// the flags (Qt::TextWordWrap and the like) fits the rectangle; the font itself if it fits.
QFont FontFittingRect(const QFont& iFont, const QRect& iRect, int iFlags, const QString& iText,
                      int iSmallestPointSize = 6);
void DrawTextOutlined(QPainter& ioPainter, int iX, int iY, const QString& iText);

// Enables or disables the control and shows its text black or grey accordingly.
void EnableControlWithFont(QWidget& ioControl, bool iEnabled);
// The colour with its lightness (HSL) multiplied by the factor and kept within 0 … 1.
TColor ScaleColorBrightness(TColor iColor, float iFactor);
// sqrt(0.299 R² + 0.587 G² + 0.114 B²) of the colour (theme colours resolved).
float GetPerceivedBrightness(TColor iColor);
// Appends the seven preset custom colours of colour dialogs as "ColorA=3C4CE7" … "ColorG=B6599B".
void AddPresetColors(const Ref<IStrings>& ioStrings);

// The colours of a list or tree view, named by their configuration keys.
struct TTreeColors {
  TColor BorderColor = clNone;
  TColor DisabledColor = clNone;
  TColor DropMarkColor = clNone;
  TColor DropTargetBorderColor = clNone;
  TColor DropTargetColor = clNone;
  TColor FocusedSelectionBorderColor = clNone;
  TColor FocusedSelectionColor = clNone;
  TColor GridLineColor = clNone;
  TColor HeaderHotColor = clNone;
  TColor HotColor = clNone;
  TColor SelectionRectangleBlendColor = clNone;
  TColor SelectionRectangleBorderColor = clNone;
  TColor TreeLineColor = clNone;
  TColor UnfocusedSelectionBorderColor = clNone;
  TColor UnfocusedSelectionColor = clNone;
};

// Reads each colour by its name over the sections (the last section holding a key wins), the
// current value being the default.
void LoadTreeColors(IConfiguration& iConfig, const QString& iCategory, const QStringList& iSections,
                    TTreeColors& ioColors);
