/*
 * Decides which rows of a file system model the folder panes get, and fills column 1 with duration
 * texts. SetRootPath fixes the folder that filterAcceptsRow measures each directory against; file
 * names go through a verdict kept per extension, while sorting by name is passed down to the
 * source model.
 */
#include "modules/CoreGUI/Browsers/TDirectoryFilterModel.h"

#include "Classes/Base/Translate.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Tools/FileTools.h"

#include <QDir>
#include <QFileSystemModel>

TBrowsedFileTypes::TBrowsedFileTypes(const Ref<IFactory>& iFactory) : fFactory(iFactory) {}

bool TBrowsedFileTypes::Contains(const QString& iPath) {
  const QString extension = ExtractFileExtension(iPath);
  auto known = fByExtension.constFind(extension);
  // The first path with an extension settles the answer for every later one: after a.mp3, b.mp3
  // costs a hash lookup and no call to the factory.
  if (known == fByExtension.constEnd())
    known = fByExtension.insert(extension, fFactory->IsAudioFile(iPath) || fFactory->IsPlaylistFile(iPath));
  return *known;
}

TDirectoryFilterModel::TDirectoryFilterModel(QObject* iParent, QFileSystemModel& iSource,
                                             const Ref<IFactory>& iFactory, bool iFilesOnly)
    : QSortFilterProxyModel(iParent), fSource(iSource), fFileTypes(iFactory), fFilesOnly(iFilesOnly) {
  setSourceModel(&iSource);
  setRecursiveFilteringEnabled(false);
  setDynamicSortFilter(true);
}

void TDirectoryFilterModel::SetRootPath(const QString& iPath) {
  fShowNothing = iPath.isEmpty() || !QDir(iPath).exists();
  // filterAcceptsRow compares this as text, so "/music/" has to become "/music" here, and a
  // relative path an absolute one.
  fRootPath = fShowNothing ? QString() : QDir(iPath).absolutePath();
  invalidateFilter();
}

bool TDirectoryFilterModel::filterAcceptsRow(int iSourceRow, const QModelIndex& iSourceParent) const {
  if (fShowNothing) return false;
  const QModelIndex index = fSource.index(iSourceRow, 0, iSourceParent);
  if (fSource.isDir(index)) {
    // The folders above the shown one carry it; inside a list only files count.
    const QString path = fSource.filePath(index);
    // The slash keeps "/music2" from counting as inside "/music". For the root itself the prefix
    // would be "//", which matches no path, hence the second test.
    const bool inside = path.startsWith(fRootPath + u'/') || (fRootPath == u'/' && path != u'/');
    return !(fFilesOnly && inside);
  }
  // The name is enough, and the model builds a path by walking up to the root.
  return fFileTypes.Contains(fSource.fileName(index));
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

void TDirectoryFilterModel::sort(int iColumn, Qt::SortOrder iOrder) {
  if (iColumn != 0) return QSortFilterProxyModel::sort(iColumn, iOrder);
  // The source does the sorting; column -1 then puts the proxy back into source order, so names
  // are not sorted twice.
  fSource.sort(0, iOrder);
  QSortFilterProxyModel::sort(-1, iOrder);
}

QVariant TDirectoryFilterModel::headerData(int iSection, Qt::Orientation iOrientation, int iRole) const {
  if (iSection == 1 && iOrientation == Qt::Horizontal && iRole == Qt::DisplayRole) return Translate("Duration");
  return QSortFilterProxyModel::headerData(iSection, iOrientation, iRole);
}
