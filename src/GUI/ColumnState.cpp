/*
 * Stores a header's widths, order and sort indicator as configuration values and restores them,
 * and walks item models row by row. Widths are listed by logical column, the order by display
 * position. The width list also marks that a layout exists: LoadColumnState gives up without it,
 * so after ClearColumnState a load leaves the header as it is.
 */
#include "GUI/ColumnState.h"

#include "Classes/Config/IConfiguration.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QStringList>

#include <algorithm>

namespace {

QString Key(const QString& iPrefix, const char* iName) {
  return iPrefix + QLatin1String(iName);
}

// Children are looked up under column 0 only. The row count is read again on each pass, but iVisit
// should not insert or remove rows, since index is used again after the call.
void VisitChildren(const QAbstractItemModel& iModel, const QModelIndex& iParent,
                   const std::function<void(const QModelIndex&)>& iVisit) {
  for (int row = 0; row < iModel.rowCount(iParent); ++row) {
    const QModelIndex index = iModel.index(row, 0, iParent);
    iVisit(index);
    VisitChildren(iModel, index, iVisit);
  }
}

}  // namespace

void SaveColumnState(IConfiguration& iConfig, const QString& iCategory, const QString& iSection,
                     const QHeaderView& iHeader, const QString& iKeyPrefix) {
  QStringList widths;
  QStringList order;
  // The counter is a logical index for the widths but a display position for the order. Columns 0,
  // 1, 2 with widths 50, hidden and 80, shown as 2, 0, 1, give "50,0,80" and "2,0,1".
  for (int column = 0; column < iHeader.count(); ++column) {
    widths.append(QString::number(iHeader.isSectionHidden(column) ? 0 : iHeader.sectionSize(column)));
    order.append(QString::number(iHeader.logicalIndex(column)));
  }
  iConfig.WriteString(iCategory, iSection, Key(iKeyPrefix, "ColumnWidths"), widths.join(QLatin1Char(',')));
  iConfig.WriteString(iCategory, iSection, Key(iKeyPrefix, "ColumnOrder"), order.join(QLatin1Char(',')));
  // Without an indicator the sort keys are not written, and values stored earlier stay.
  if (!iHeader.isSortIndicatorShown()) return;
  iConfig.WriteInteger(iCategory, iSection, Key(iKeyPrefix, "SortColumn"), iHeader.sortIndicatorSection());
  iConfig.WriteString(iCategory, iSection, Key(iKeyPrefix, "SortDirection"),
                      iHeader.sortIndicatorOrder() == Qt::AscendingOrder ? QStringLiteral("Ascending")
                                                                         : QStringLiteral("Descending"));
}

bool LoadColumnState(IConfiguration& iConfig, const QString& iCategory, const QString& iSection,
                     QHeaderView& ioHeader, const QString& iKeyPrefix) {
  const QString widths = iConfig.ReadString(iCategory, iSection, Key(iKeyPrefix, "ColumnWidths"), {});
  if (widths.isEmpty()) return false;
  const QStringList widthParts = widths.split(QLatin1Char(','));
  // The smaller count lets a layout saved with more or fewer columns load; columns without a
  // stored width keep theirs.
  for (int column = 0; column < std::min<int>(widthParts.size(), ioHeader.count()); ++column) {
    bool ok = false;
    const int stored = widthParts[column].trimmed().toInt(&ok);
    // An unreadable part falls back to the present size, which is 0 for a hidden column, so that
    // column stays hidden.
    const int width = ok ? stored : ioHeader.sectionSize(column);
    ioHeader.setSectionHidden(column, width == 0);
    if (width != 0) ioHeader.resizeSection(column, width);
  }
  // A missing order splits into one empty part, which fails the number test below, so the order
  // stays.
  const QStringList orderParts =
      iConfig.ReadString(iCategory, iSection, Key(iKeyPrefix, "ColumnOrder"), {}).split(QLatin1Char(','));
  for (int position = 0; position < orderParts.size(); ++position) {
    bool ok = false;
    const int column = orderParts[position].trimmed().toInt(&ok);
    if (!ok || column < 0 || column >= ioHeader.count() || position >= ioHeader.count()) continue;
    // The visual index is looked up anew because each move shifts other columns. Going from left
    // to right, a list that names each column once takes every column from its own position or
    // further right, so places already filled stay put.
    ioHeader.moveSection(ioHeader.visualIndex(column), position);
  }
  // The caller must switch the sort indicator on before loading, or the stored sorting is ignored.
  if (ioHeader.isSortIndicatorShown()) {
    const int sortColumn = iConfig.ReadInteger(iCategory, iSection, Key(iKeyPrefix, "SortColumn"),
                                               ioHeader.sortIndicatorSection());
    const QString direction = iConfig.ReadString(iCategory, iSection, Key(iKeyPrefix, "SortDirection"),
                                                 QStringLiteral("Descending"));
    Qt::SortOrder order = ioHeader.sortIndicatorOrder();
    if (direction == QLatin1String("Ascending"))
      order = Qt::AscendingOrder;
    else if (direction == QLatin1String("Descending"))
      order = Qt::DescendingOrder;
    ioHeader.setSortIndicator(sortColumn, order);
  }
  return true;
}

void ClearColumnState(IConfiguration& iConfig, const QString& iCategory, const QString& iSection,
                      const QString& iKeyPrefix) {
  for (const char* key : {"ColumnWidths", "ColumnOrder", "SortColumn", "SortDirection"})
    iConfig.DeleteKey(iCategory, iSection, Key(iKeyPrefix, key));
}

void ForAllNodes(const QAbstractItemModel& iModel, const std::function<void(const QModelIndex&)>& iVisit) {
  VisitChildren(iModel, QModelIndex(), iVisit);
}
