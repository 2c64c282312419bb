/*
 * Adds an empty page to a tab widget and then selects the first tab.
 */
#include "GUI/Config/TabSheets.h"

#include <QTabWidget>

QWidget* InsertSheet(QTabWidget& ioTabs, int iIndex, const QString& iName, const QString& iCaption) {
  auto* sheet = new QWidget(&ioTabs);
  sheet->setObjectName(iName);
  ioTabs.insertTab(iIndex, sheet, iCaption);
  ioTabs.setCurrentIndex(0);
  return sheet;
}
