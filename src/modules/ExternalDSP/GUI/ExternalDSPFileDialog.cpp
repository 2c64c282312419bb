/*
 * Runs a modal Qt file dialog, using Qt's own widget, and hands back the first selected path;
 * oPath stays untouched when the function returns false, and an empty filter sets none.
 */
#include "modules/ExternalDSP/GUI/ExternalDSPFileDialog.h"

bool ChooseExternalDSPFile(const QString& iCaption, const QString& iFilter, QFileDialog::FileMode iMode,
                           QString& oPath) {
  QFileDialog dialog(nullptr, iCaption);
  dialog.setObjectName(QStringLiteral("odPlugin"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(iMode);
  if (!iFilter.isEmpty()) dialog.setNameFilter(iFilter);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  oPath = dialog.selectedFiles().first();
  return true;
}
