/*
 * Builds tables whose command columns are edited through one shared drop-down editor, and gives
 * access to their cells. CreateCommandTable has to run first: it puts an item into each command
 * cell, and SetCommandCell and CommandCell use that item without testing for null. SetFixedCell
 * brings its own item, so it also works on a cell that is still empty. Text in an open editor
 * reaches its cell only when the edit ends, so EndCommandEdit belongs before reading the cells
 * back.
 */
#include "Classes/Remotes/GUI/RemoteCommandTable.h"

#include "GUI/TComboBoxEditLink.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Formats/IStrings.h"

#include <QHeaderView>
#include <QTableWidget>

QTableWidget* CreateCommandTable(QWidget* iParent, const Ref<IInstanceData>& iInstance, int iRowCount,
                                 const QStringList& iHeaders, std::initializer_list<int> iCommandColumns) {
  auto* table = new QTableWidget(iRowCount, int(iHeaders.size()), iParent);
  table->setHorizontalHeaderLabels(iHeaders);
  table->verticalHeader()->hide();
  table->horizontalHeader()->setStretchLastSection(true);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                         QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
  // Without an instance the editor gets a null list instead of the commands.
  auto* editor = new TComboBoxEditLink(iInstance ? iInstance->GetCommandList() : Ref<IStrings>(), table);
  for (const int column : iCommandColumns) {
    table->setItemDelegateForColumn(column, editor);
    for (int row = 0; row < iRowCount; ++row) table->setItem(row, column, new QTableWidgetItem());
  }
  return table;
}

void SetFixedCell(QTableWidget* iTable, int iRow, int iColumn, const QString& iText) {
  auto* item = new QTableWidgetItem(iText);
  // Only the edit flag goes, so the cell can still be selected with its row.
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  iTable->setItem(iRow, iColumn, item);
}

void SetCommandCell(QTableWidget* iTable, int iRow, int iColumn, const QString& iCommand) {
  iTable->item(iRow, iColumn)->setText(iCommand);
}

QString CommandCell(QTableWidget* iTable, int iRow, int iColumn) {
  return iTable->item(iRow, iColumn)->text();
}

void EndCommandEdit(QTableWidget* iTable) {
  // Leaving the current cell hands the editor's text to the cell and closes the editor.
  iTable->setCurrentIndex(QModelIndex());
}
