#pragma once

#include "modules/DBImporter/TImportInfo.h"

#include <QAbstractTableModel>

#include <vector>

// The importer's status view: the files it has seen, newest first, at most kMaxRows of them, with
// the time each was found ("ddddd ttttt"), its path and its state; "Done" adds ", ID: " and the
// item's ID, "Error" and "Skipped" ": " and the message. SetEntries takes the importer's list as it
// stands (a copy, so the view never waits for the monitor thread). Main thread.
class TDBImporterStatusModel : public QAbstractTableModel {
public:
  static constexpr int kMaxRows = 200;
  enum TColumn { kTimeColumn, kFilenameColumn, kStatusColumn, kColumnCount };

  using QAbstractTableModel::QAbstractTableModel;

  // The text of the column "Status" for the entry.
  static QString StatusText(const TImportInfo& iEntry);

  void SetEntries(std::vector<TImportInfo> iEntries);

  int rowCount(const QModelIndex& iParent = {}) const override;
  int columnCount(const QModelIndex& iParent = {}) const override;
  QVariant data(const QModelIndex& iIndex, int iRole = Qt::DisplayRole) const override;
  QVariant headerData(int iSection, Qt::Orientation iOrientation, int iRole = Qt::DisplayRole) const override;

private:
  std::vector<TImportInfo> fEntries;
};
