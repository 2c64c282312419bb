#pragma once

#include "Classes/Base/Ref.h"

#include <QHash>
#include <QSortFilterProxyModel>

#include <functional>

class IFactory;
class QFileSystemModel;

// Whether the folder panes show a file: the factory counts it as an audio or playlist file. The
// factory is asked once per extension: it answers under its lock, which the duration reader
// takes for every file it reads. One per thread.
class TBrowsedFileTypes {
public:
  explicit TBrowsedFileTypes(const Ref<IFactory>& iFactory);

  bool Contains(const QString& iPath);

private:
  Ref<IFactory> fFactory;
  QHash<QString, bool> fByExtension;
};

// The file system as the folder panes show it: folders, and the files the factory counts as audio
// or playlist files (the extra extensions of "ExtraFileExtensions" included). The list shows only
// files inside its folder; a folder that does not exist shows nothing. Column 1 can carry the
// files' durations ("Duration"). Names are sorted by the file system model (folders first, letter
// case ignored), which sorts them whenever the folder changes anyway. Main thread.
class TDirectoryFilterModel : public QSortFilterProxyModel {
public:
  TDirectoryFilterModel(QObject* iParent, QFileSystemModel& iSource, const Ref<IFactory>& iFactory, bool iFilesOnly);

  // The folder whose content is shown; empty or missing: nothing.
  void SetRootPath(const QString& iPath);
  // The text of the duration column for a file's path.
  std::function<QString(const QString& iPath)> DurationText;

  QVariant data(const QModelIndex& iIndex, int iRole) const override;
  QVariant headerData(int iSection, Qt::Orientation iOrientation, int iRole) const override;
  void sort(int iColumn, Qt::SortOrder iOrder) override;

protected:
  bool filterAcceptsRow(int iSourceRow, const QModelIndex& iSourceParent) const override;

private:
  QFileSystemModel& fSource;
  mutable TBrowsedFileTypes fFileTypes;
  const bool fFilesOnly;
  QString fRootPath;
  bool fShowNothing = true;
};
