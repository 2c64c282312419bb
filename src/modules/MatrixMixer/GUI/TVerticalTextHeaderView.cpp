#include "modules/MatrixMixer/GUI/TVerticalTextHeaderView.h"

#include <QPainter>
#include <QStyleOptionHeader>

TVerticalTextHeaderView::TVerticalTextHeaderView(QWidget* iParent, int iHeight, int iLeft, int iBottom)
    : QHeaderView(Qt::Horizontal, iParent), fHeight(iHeight), fLeft(iLeft), fBottom(iBottom) {
  setFixedHeight(iHeight);
}

QSize TVerticalTextHeaderView::sizeHint() const {
  return {QHeaderView::sizeHint().width(), fHeight};
}

void TVerticalTextHeaderView::paintSection(QPainter* iPainter, const QRect& iRect, int iLogicalIndex) const {
  if (!iRect.isValid()) return;
  // The frame and background as the style draws them, without the text.
  QStyleOptionHeader option;
  initStyleOption(&option);
  option.rect = iRect;
  option.section = iLogicalIndex;
  style()->drawControl(QStyle::CE_HeaderSection, &option, iPainter, this);
  const QString text =
      model() ? model()->headerData(iLogicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
  if (text.isEmpty()) return;
  iPainter->save();
  // The text's baseline runs upwards at fLeft + ascent, so its top edge lies fLeft from the left.
  const QFontMetrics metrics(font());
  iPainter->translate(iRect.left() + fLeft + metrics.ascent(), iRect.bottom() - fBottom);
  iPainter->rotate(-90);
  iPainter->setPen(palette().color(QPalette::ButtonText));
  iPainter->drawText(0, 0, metrics.elidedText(text, Qt::ElideRight, iRect.height() - fBottom));
  iPainter->restore();
}
