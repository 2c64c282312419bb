#pragma once

#include <QAbstractFileIconProvider>
#include <QHash>
#include <QIcon>

#include <mutex>
#include <utility>

// The icons and type names of the folder panes, looked up once per file name extension: the file
// system model asks for both for every file it lists, on the main thread, and each lookup of the
// platform's own provider matches the name against the MIME database and asks the icon theme.
// Folders are asked of the platform's provider each time (they may carry icons of their own).
// Thread-safe: the model's listing thread asks too.
class TFileTypeIconProvider : public QAbstractFileIconProvider {
public:
  using QAbstractFileIconProvider::icon;
  QIcon icon(const QFileInfo& iInfo) const override;
  QString type(const QFileInfo& iInfo) const override;

private:
  // The icon and type name of files with the extension.
  std::pair<QIcon, QString> OfSuffix(const QFileInfo& iInfo) const;

  mutable std::mutex fLock;
  mutable QHash<QString, std::pair<QIcon, QString>> fBySuffix;
};
