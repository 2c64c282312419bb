#pragma once

#include <QGroupBox>

class QString;
class QTabWidget;
class QWidget;

// Pages of a tabbed dialog whose groups stack from the top over a closing stretch.

// A new such page at iIndex of ioTabs; the first page stays the current one.
QWidget* InsertGroupPage(QTabWidget& ioTabs, int iIndex, const QString& iCaption);
// An empty group on such a page, below the groups added before it.
QGroupBox* AddPageGroup(QWidget* iPage, const QString& iCaption);
// The same with a new layout of type L (QFormLayout for rows, QVBoxLayout for a stack).
template <class L>
QGroupBox* AddPageGroup(QWidget* iPage, const QString& iCaption, L*& oLayout) {
  QGroupBox* group = AddPageGroup(iPage, iCaption);
  oLayout = new L(group);
  return group;
}
