#pragma once

#include "Classes/Base/Ref.h"

#include <QString>
#include <QStringList>

#include <initializer_list>

class IInstanceData;
class QTableWidget;
class QWidget;

// The command tables of the remote dialogs (a row per input and state of the device): iRowCount
// rows under the headers, the other cells read-only. A command cell is edited in a drop-down of
// the instance's commands that also takes free text, and the editor opens as soon as the cell
// becomes current. Cells hold plain items, so that hundreds of rows cost nothing until shown.
QTableWidget* CreateCommandTable(QWidget* iParent, const Ref<IInstanceData>& iInstance, int iRowCount,
                                 const QStringList& iHeaders, std::initializer_list<int> iCommandColumns);
void SetFixedCell(QTableWidget* iTable, int iRow, int iColumn, const QString& iText);
void SetCommandCell(QTableWidget* iTable, int iRow, int iColumn, const QString& iCommand);
QString CommandCell(QTableWidget* iTable, int iRow, int iColumn);
// Takes over what an open editor holds and closes it.
void EndCommandEdit(QTableWidget* iTable);
