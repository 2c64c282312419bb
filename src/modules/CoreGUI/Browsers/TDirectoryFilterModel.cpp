#include "modules/CoreGUI/Browsers/TDirectoryFilterModel.h"

#include "Classes/Base/Translate.h"
#include "Classes/Instance/IFactory.h"

#include <QDir>
#include <QFileSystemModel>

bool IsBrowsedFile(IFactory& iFactory, const QString& iPath) {
  return iFactory.IsAudioFile(iPath) || iFactory.IsPlaylistFile(iPath);
}

TDirectoryFilterModel::TDirectoryFilterModel(QObject* iParent, QFileSystemModel& iSource,
                                             const Ref<IFactory>& iFactory, bool iFilesOnly)
    : QSortFilterProxyModel(iParent), fSource(iSource), fFactory(iFactory), fFilesOnly(iFilesOnly) {
  setSourceModel(&iSource);
  setRecursiveFilteringEnabled(false);
  setDynamicSortFilter(true);
}

void TDirectoryFilterModel::SetRootPath(const QString& iPath) {
  fShowNothing = iPath.isEmpty() || !QDir(iPath).exists();
  fRootPath = fShowNothing ? QString() : QDir(iPath).absolutePath();
  invalidateFilter();
}

bool TDirectoryFilterModel::filterAcceptsRow(int iSourceRow, const QModelIndex& iSourceParent) const {
  if (fShowNothing) return false;
  const QModelIndex index = fSource.index(iSourceRow, 0, iSourceParent);
  const QString path = fSource.filePath(index);
  if (fSource.isDir(index)) {
    // The folders above the shown one carry it; inside a list only files count.
    const bool inside = path.startsWith(fRootPath + u'/') || (fRootPath == u'/' && path != u'/');
    return !(fFilesOnly && inside);
  }
  return IsBrowsedFile(*fFactory, path);
}

QVariant TDirectoryFilterModel::data(const QModelIndex& iIndex, int iRole) const {
  if (iIndex.column() == 1 && (iRole == Qt::DisplayRole || iRole == Qt::TextAlignmentRole)) {
    if (iRole == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
    const QModelIndex source = mapToSource(iIndex);
    if (fSource.isDir(source) || !DurationText) return QString();
    return DurationText(fSource.filePath(source));
  }
  return QSortFilterProxyModel::data(iIndex, iRole);
}

QVariant TDirectoryFilterModel::headerData(int iSection, Qt::Orientation iOrientation, int iRole) const {
  if (iSection == 1 && iOrientation == Qt::Horizontal && iRole == Qt::DisplayRole) return Translate("Duration");
  return QSortFilterProxyModel::headerData(iSection, iOrientation, iRole);
}
