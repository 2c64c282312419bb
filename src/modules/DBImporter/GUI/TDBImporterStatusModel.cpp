/*
 * Presents a snapshot of the importer's entries as a flat table with time, file name and status.
 * SetEntries swaps in a whole new list, and the view then asks for texts cell by cell, which are
 * formatted on each request. The model has no lock, so it must be used on the view's thread.
 */
#include "modules/DBImporter/GUI/TDBImporterStatusModel.h"
#include "modules/DBImporter/IDBImporterFolder.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/Translate.h"

// Adds to the state's caption what the state has to tell: a finished import with ID "17" ends in
// ", ID: 17", while an error or a skipped file carries its message.
QString TDBImporterStatusModel::StatusText(const TImportInfo& iEntry) {
  const QString state = TEnum<TImportState>::ToCaption(iEntry.State);
  switch (iEntry.State) {
    case isDone:
      return state + QStringLiteral(", ID: ") + iEntry.ID;
    case isError:
    case isSkipped:
      return state + QStringLiteral(": ") + iEntry.ErrorMessage;
    default:
      return state;
  }
}

void TDBImporterStatusModel::SetEntries(std::vector<TImportInfo> iEntries) {
  // Keeps the front of the list and drops the rest, before the reset begins, so that views see
  // only the final row count.
  if (iEntries.size() > static_cast<std::size_t>(kMaxRows)) iEntries.resize(kMaxRows);
  beginResetModel();
  fEntries = std::move(iEntries);
  endResetModel();
}

int TDBImporterStatusModel::rowCount(const QModelIndex& iParent) const {
  // Entries have no children. A valid parent must give 0, or a tree view would find the whole
  // table again below each row.
  return iParent.isValid() ? 0 : static_cast<int>(fEntries.size());
}

int TDBImporterStatusModel::columnCount(const QModelIndex& iParent) const {
  return iParent.isValid() ? 0 : kColumnCount;
}

QVariant TDBImporterStatusModel::data(const QModelIndex& iIndex, int iRole) const {
  // The row is checked against the present list because an index made before a reset may point
  // past the end of a shorter one.
  if (iRole != Qt::DisplayRole || !iIndex.isValid() || iIndex.row() >= rowCount()) return {};
  const TImportInfo& entry = fEntries[static_cast<std::size_t>(iIndex.row())];
  switch (iIndex.column()) {
    case kTimeColumn:
      return FormatDateTimeEx(QStringLiteral("ddddd ttttt"), entry.TimeFound);
    case kFilenameColumn:
      return entry.Filename;
    case kStatusColumn:
      return StatusText(entry);
    default:
      return {};
  }
}

QVariant TDBImporterStatusModel::headerData(int iSection, Qt::Orientation iOrientation, int iRole) const {
  if (iOrientation != Qt::Horizontal || iRole != Qt::DisplayRole) return {};
  switch (iSection) {
    case kTimeColumn:
      return Translate("Date/Time");
    case kFilenameColumn:
      return Translate("Filename");
    case kStatusColumn:
      return Translate("Status");
    default:
      return {};
  }
}
