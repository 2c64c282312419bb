#pragma once

#include "Classes/Base/Ref.h"

#include <QSortFilterProxyModel>

#include <functional>

class IFactory;
class QFileSystemModel;

// Whether the folder panes show the file: the factory counts it as an audio or playlist file.
bool IsBrowsedFile(IFactory& iFactory, const QString& iPath);

// The file system as the folder panes show it: folders, and the files the factory counts as audio
// or playlist files (the extra extensions of "ExtraFileExtensions" included). The list shows only
// files inside its folder; a folder that does not exist shows nothing. Column 1 can carry the
// files' durations ("Duration"). Main thread.
class TDirectoryFilterModel : public QSortFilterProxyModel {
public:
  TDirectoryFilterModel(QObject* iParent, QFileSystemModel& iSource, const Ref<IFactory>& iFactory, bool iFilesOnly);

  // The folder whose content is shown; empty or missing: nothing.
  void SetRootPath(const QString& iPath);
  // The text of the duration column for a file's path.
  std::function<QString(const QString& iPath)> DurationText;

  QVariant data(const QModelIndex& iIndex, int iRole) const override;
  QVariant headerData(int iSection, Qt::Orientation iOrientation, int iRole) const override;

protected:
  bool filterAcceptsRow(int iSourceRow, const QModelIndex& iSourceParent) const override;

private:
  QFileSystemModel& fSource;
  const Ref<IFactory> fFactory;
  const bool fFilesOnly;
  QString fRootPath;
  bool fShowNothing = true;
};
