#pragma once

#include <QModelIndex>
#include <QString>

#include <functional>

class IConfiguration;
class QAbstractItemModel;
class QHeaderView;

// The column layout of a list or tree view in configuration, each key with the prefix in front:
// "ColumnWidths" (widths by column index, 0 for a hidden column), "ColumnOrder" (column index at
// each display position) and, when the header shows a sort indicator, "SortColumn" and
// "SortDirection" ("Ascending" or "Descending").
void SaveColumnState(IConfiguration& iConfig, const QString& iCategory, const QString& iSection,
                     const QHeaderView& iHeader, const QString& iKeyPrefix);
// The reverse; false and nothing changed when no widths are stored. Parts that are not numbers or
// name no column are skipped; a direction in another spelling leaves the direction.
bool LoadColumnState(IConfiguration& iConfig, const QString& iCategory, const QString& iSection,
                     QHeaderView& ioHeader, const QString& iKeyPrefix);
void ClearColumnState(IConfiguration& iConfig, const QString& iCategory, const QString& iSection,
                      const QString& iKeyPrefix);

// Calls iVisit for every row below the root, depth first, each row before its children.
void ForAllNodes(const QAbstractItemModel& iModel, const std::function<void(const QModelIndex&)>& iVisit);
