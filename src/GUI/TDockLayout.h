#pragma once

#include <QLayout>
#include <QList>
#include <QMargins>
#include <QRect>

// Where a control of a docking layout sits.
enum TDockSide : int { dsNone, dsTop, dsBottom, dsLeft, dsRight, dsClient };

// A layout that docks its controls to the sides of its area, as player panels and other laid-out
// windows describe them: controls at the top stack downwards in order and keep their heights,
// controls at the bottom stack upwards with the last at the very bottom, left ones run to the right
// and right ones to the left with the last at the right edge, keeping their widths; client controls
// fill what remains; undocked controls stay at their own rectangle. Each control keeps its margins.
class TDockLayout : public QLayout {
public:
  explicit TDockLayout(QWidget* iParent = nullptr) : QLayout(iParent) {}
  ~TDockLayout() override;

  // Adds the widget on that side with its current size as its docked height or width.
  void AddWidget(QWidget* iWidget, TDockSide iSide, const QMargins& iMargins = {});
  // The same at that place of the order (0: first of its side).
  void InsertWidget(int iIndex, QWidget* iWidget, TDockSide iSide, const QMargins& iMargins = {});
  TDockSide SideOf(const QWidget* iWidget) const;

  void addItem(QLayoutItem* iItem) override;
  QLayoutItem* itemAt(int iIndex) const override;
  QLayoutItem* takeAt(int iIndex) override;
  int count() const override { return static_cast<int>(fItems.size()); }
  QSize sizeHint() const override;
  void setGeometry(const QRect& iRect) override;

private:
  struct TDockItem {
    QLayoutItem* Item;
    TDockSide Side;
    QMargins Margins;
    QRect Design;
  };
  QList<TDockItem> fItems;
};
