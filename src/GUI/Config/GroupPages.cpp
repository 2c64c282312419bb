/*
 * Builds tab pages whose layout ends in a stretch that pushes the groups to the top.
 */
#include "GUI/Config/GroupPages.h"

#include "GUI/Config/TabSheets.h"

#include <QString>
#include <QVBoxLayout>

QWidget* InsertGroupPage(QTabWidget& ioTabs, int iIndex, const QString& iCaption) {
  QWidget* page = InsertSheet(ioTabs, iIndex, QString(), iCaption);
  (new QVBoxLayout(page))->addStretch();
  return page;
}

QGroupBox* AddPageGroup(QWidget* iPage, const QString& iCaption) {
  auto* group = new QGroupBox(iCaption, iPage);
  auto* layout = static_cast<QVBoxLayout*>(iPage->layout());
  // The stretch must stay last: with two groups the count is 3, so the new group goes in at index
  // 2, just above it.
  layout->insertWidget(layout->count() - 1, group);
  return group;
}
