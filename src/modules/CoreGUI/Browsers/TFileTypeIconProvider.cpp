/*
 * Gives files the platform's icon and type name out of a cache keyed by lower-case suffix, and
 * passes everything else straight to the base class.
 */
#include "modules/CoreGUI/Browsers/TFileTypeIconProvider.h"

#include <QFileInfo>

QIcon TFileTypeIconProvider::icon(const QFileInfo& iInfo) const {
  return iInfo.isFile() ? OfSuffix(iInfo).first : QAbstractFileIconProvider::icon(iInfo);
}

QString TFileTypeIconProvider::type(const QFileInfo& iInfo) const {
  return iInfo.isFile() ? OfSuffix(iInfo).second : QAbstractFileIconProvider::type(iInfo);
}

std::pair<QIcon, QString> TFileTypeIconProvider::OfSuffix(const QFileInfo& iInfo) const {
  // Held during the base class lookup too, so two threads cannot both miss and fill the same
  // suffix.
  const std::lock_guard guard(fLock);
  const QString suffix = iInfo.suffix().toLower();
  auto known = fBySuffix.find(suffix);
  if (known == fBySuffix.end())
    known = fBySuffix.insert(suffix, {QAbstractFileIconProvider::icon(iInfo), QAbstractFileIconProvider::type(iInfo)});
  return *known;
}
