#pragma once

#include "Classes/Base/StandardColors.h"
#include "Classes/Formats/IConfigValues.h"

#include <QAbstractButton>

class TPngImageList;

// Where a skinned button shows its glyph relative to its caption.
enum TButtonLayout : int { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// The program's skinnable button: a face of one colour (or a vertical gradient into a second
// colour), a one-pixel border, an optional glyph from an image list and a caption in a font of its
// own. Its look is set from outside, normally by a TALButtonSkin for the button's state.
class TALButton : public QAbstractButton {
  Q_OBJECT

public:
  explicit TALButton(QWidget* iParent = nullptr);

  TColor Color() const { return fColor; }
  void SetColor(TColor iColor);
  TColor BorderColor() const { return fBorderColor; }
  void SetBorderColor(TColor iColor);
  TColor GradientColor() const { return fGradientColor; }
  void SetGradientColor(TColor iColor);
  bool UseGradient() const { return fUseGradient; }
  void SetUseGradient(bool iValue);
  const TFontSettings& FontSettings() const { return fFont; }
  void SetFontSettings(const TFontSettings& iFont);
  const TPngImageList* Images() const { return fImages; }
  void SetImages(const TPngImageList* iImages);
  int ImageIndex() const { return fImageIndex; }
  void SetImageIndex(int iIndex);
  TButtonLayout GlyphLayout() const { return fLayout; }
  void SetGlyphLayout(TButtonLayout iLayout);
  bool ShowCaption() const { return fShowCaption; }
  void SetShowCaption(bool iValue);
  // Whether the mouse is over the button (hover states).
  bool MouseInControl() const { return underMouse(); }

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* iEvent) override;
  void enterEvent(QEnterEvent* iEvent) override;
  void leaveEvent(QEvent* iEvent) override;

private:
  TColor fColor = clSilver;
  TColor fBorderColor = clGray;
  TColor fGradientColor = clSilver;
  bool fUseGradient = false;
  TFontSettings fFont;
  const TPngImageList* fImages = nullptr;
  int fImageIndex = -1;
  TButtonLayout fLayout = blGlyphTop;
  bool fShowCaption = true;
};

// The same button as a graphic control: it never takes the keyboard focus.
class TALGraphicButton : public TALButton {
  Q_OBJECT

public:
  explicit TALGraphicButton(QWidget* iParent = nullptr);
};
