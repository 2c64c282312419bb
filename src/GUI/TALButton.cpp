/*
 * Paints a button whose whole look is held in fields. The setters store a value and schedule a
 * repaint; those for colours and the gradient switch do so only on a change, so a skin can reapply
 * the same look without redrawing. paintEvent reads the fields in layers: face, border, glyph,
 * then caption in the space the glyph leaves.
 */
#include "GUI/TALButton.h"

#include "GUI/DrawingTools.h"
#include "GUI/TPngImageList.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

TALButton::TALButton(QWidget* iParent) : QAbstractButton(iParent) {
  setAttribute(Qt::WA_Hover);
}

void TALButton::SetColor(TColor iColor) {
  if (std::exchange(fColor, iColor) != iColor) update();
}

void TALButton::SetBorderColor(TColor iColor) {
  if (std::exchange(fBorderColor, iColor) != iColor) update();
}

void TALButton::SetGradientColor(TColor iColor) {
  if (std::exchange(fGradientColor, iColor) != iColor) update();
}

void TALButton::SetUseGradient(bool iValue) {
  if (std::exchange(fUseGradient, iValue) != iValue) update();
}

void TALButton::SetFontSettings(const TFontSettings& iFont) {
  // Kept beside the widget's QFont because the caption colour is taken from here when painting,
  // while sizeHint and the fitting use font().
  fFont = iFont;
  setFont(ToQFont(iFont));
  update();
}

void TALButton::SetImages(const TPngImageList* iImages) {
  // Only the pointer is kept and the button does not own the list, so the list must outlive its
  // use here.
  fImages = iImages;
  update();
}

void TALButton::SetImageIndex(int iIndex) {
  fImageIndex = iIndex;
  update();
}

void TALButton::SetGlyphLayout(TButtonLayout iLayout) {
  fLayout = iLayout;
  update();
}

void TALButton::SetShowCaption(bool iValue) {
  fShowCaption = iValue;
  update();
}

QSize TALButton::sizeHint() const {
  const QFontMetrics metrics(font());
  return {std::max(75, metrics.horizontalAdvance(text()) + 16), std::max(25, metrics.height() + 10)};
}

void TALButton::enterEvent(QEnterEvent* iEvent) {
  QAbstractButton::enterEvent(iEvent);
  update();
}

void TALButton::leaveEvent(QEvent* iEvent) {
  QAbstractButton::leaveEvent(iEvent);
  update();
}

void TALButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // One pixel smaller because drawRect with a one-pixel pen reaches one pixel beyond the
  // rectangle's size: on a button 100 wide the right border falls on column 99, the last one.
  const QRect face = rect().adjusted(0, 0, -1, -1);
  if (fUseGradient) {
    QLinearGradient gradient(face.topLeft(), face.bottomLeft());
    gradient.setColorAt(0, ToQColor(fColor));
    gradient.setColorAt(1, ToQColor(fGradientColor));
    painter.fillRect(face, gradient);
  } else {
    painter.fillRect(face, ToQColor(fColor));
  }
  painter.setPen(ToQColor(fBorderColor));
  painter.drawRect(face);

  QRect content = rect().adjusted(3, 3, -3, -3);
  // SetImageIndex takes any number; -1 or an index past the end simply draws no glyph.
  const bool hasGlyph = fImages && fImageIndex >= 0 && fImageIndex < fImages->Count();
  if (hasGlyph) {
    const QImage& glyph = fImages->Image(fImageIndex);
    const bool captioned = fShowCaption && !text().isEmpty();
    QRect glyphRect(QPoint(), QSize(fImages->Size(), fImages->Size()));
    // Centred both ways first, so the switch below has to move the glyph along one axis only, and
    // a glyph without a caption stays in the middle.
    glyphRect.moveCenter(content.center());
    if (captioned) {
      switch (fLayout) {
        case blGlyphLeft:
          glyphRect.moveLeft(content.left());
          // QRect::right() is the last column inside. A 16-pixel glyph at 3 ends at 18, so the
          // caption starts at 22 with three free columns between.
          content.setLeft(glyphRect.right() + 4);
          break;
        case blGlyphRight:
          glyphRect.moveRight(content.right());
          content.setRight(glyphRect.left() - 4);
          break;
        case blGlyphTop:
          glyphRect.moveTop(content.top());
          content.setTop(glyphRect.bottom() + 2);
          break;
        case blGlyphBottom:
          glyphRect.moveBottom(content.bottom());
          content.setBottom(glyphRect.top() - 2);
          break;
      }
    }
    painter.drawImage(glyphRect, glyph);
  }
  if (fShowCaption && !text().isEmpty()) {
    // A caption that outgrows its button (a count of 100,000 items, say) is drawn smaller, not cut.
    constexpr int flags = Qt::AlignCenter | Qt::TextWordWrap;
    painter.setFont(FontFittingRect(font(), content, flags, text()));
    painter.setPen(ToQColor(fFont.Color));
    painter.drawText(content, flags, text());
  }
}

TALGraphicButton::TALGraphicButton(QWidget* iParent) : TALButton(iParent) {
  setFocusPolicy(Qt::NoFocus);
}
