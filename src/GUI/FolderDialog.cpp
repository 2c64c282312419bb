#include "GUI/FolderDialog.h"

#include "Classes/Base/Translate.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

namespace {

// The folder itself when it exists, else its nearest existing parent (none for a relative path
// whose parents do not exist either).
QString NearestExistingFolder(const QString& iFolder) {
  QString folder = QDir::cleanPath(iFolder);
  while (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
    const QString parent = QFileInfo(folder).path();
    if (parent == folder || parent == QLatin1String(".")) return {};
    folder = parent;
  }
  return folder;
}

}  // namespace

void BrowseForFolder(QWidget* iParent, QLineEdit& ioEdit, const QString& iTitle) {
  QFileDialog dialog(iParent, iTitle.isEmpty() ? Translate("Select directory") : iTitle,
                     NearestExistingFolder(ioEdit.text()));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    ioEdit.setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
}
