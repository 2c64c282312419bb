/*
 * Runs a modal Qt file dialog limited to one existing file and returns its path; the caller waits
 * until the dialog closes.
 */
#include "modules/Scripting/GUI/SelectScriptFile.h"

#include "GUI/FileDialogFilters.h"

#include "Classes/Base/Translate.h"
#include "Classes/Tools/FileFilters.h"

#include <QFileDialog>

QString SelectScriptFile(QWidget* iParent, const QString& iFilename) {
  QFileDialog dialog(iParent, Translate("Select File"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(DialogFilterToNameFilters(GetScriptFileFilter()));
  // A given name is preselected; without one the dialog keeps its default starting point.
  if (!iFilename.isEmpty()) dialog.selectFile(iFilename);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}
