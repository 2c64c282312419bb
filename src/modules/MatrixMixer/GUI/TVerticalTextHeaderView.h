#pragma once

#include <QHeaderView>

// A horizontal header whose section texts are written from bottom to top (rotated by 90 degrees),
// starting iLeft pixels from the section's left edge and iBottom pixels above the header's bottom,
// at a fixed height. Main thread.
class TVerticalTextHeaderView : public QHeaderView {
public:
  TVerticalTextHeaderView(QWidget* iParent, int iHeight, int iLeft, int iBottom);

  QSize sizeHint() const override;

protected:
  void paintSection(QPainter* iPainter, const QRect& iRect, int iLogicalIndex) const override;

private:
  const int fHeight, fLeft, fBottom;
};
