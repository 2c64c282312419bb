#include "GUI/Config/GroupPages.h"

#include <QTabWidget>
#include <QVBoxLayout>

QWidget* InsertGroupPage(QTabWidget& ioTabs, int iIndex, const QString& iCaption) {
  auto* page = new QWidget(&ioTabs);
  (new QVBoxLayout(page))->addStretch();
  ioTabs.insertTab(iIndex, page, iCaption);
  ioTabs.setCurrentIndex(0);
  return page;
}

QGroupBox* AddPageGroup(QWidget* iPage, const QString& iCaption) {
  auto* group = new QGroupBox(iCaption, iPage);
  auto* layout = static_cast<QVBoxLayout*>(iPage->layout());
  layout->insertWidget(layout->count() - 1, group);
  return group;
}
