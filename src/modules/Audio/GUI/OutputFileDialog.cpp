/*
 * Asks for the name of an output file and swaps the extension of such a name when the format
 * changes.
 */
#include "modules/Audio/GUI/OutputFileDialog.h"

#include "GUI/FileDialogFilters.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <QFileDialog>
#include <QFileInfo>

bool SelectOutputFile(QWidget* iParent, const QString& iExtension, const QString& iFolder, QString& ioFilename) {
  QFileDialog dialog(iParent, Translate("Select Output File"));
  dialog.setObjectName(QStringLiteral("SelectOutputFileDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(iExtension);
  // For "wav" the text becomes "WAV files (*.wav)|*.wav" before it is split into Qt's name
  // filters.
  dialog.setNameFilters(DialogFilterToNameFilters(
      FormatText(Translate("%s files (*.%s)|*.%s"), {iExtension.toUpper(), iExtension, iExtension})));
  if (!iFolder.isEmpty()) dialog.setDirectory(iFolder);
  // Comes after setDirectory, so a full path in ioFilename wins over iFolder.
  if (!ioFilename.isEmpty()) dialog.selectFile(ioFilename);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  ioFilename = dialog.selectedFiles().constFirst();
  return true;
}

QString WithExtension(const QString& iFilename, const QString& iExtension) {
  if (iFilename.isEmpty()) return iFilename;
  const QString suffix = QFileInfo(iFilename).suffix();
  // The 1 is the dot: "take.wav" keeps 8 - 3 - 1 = 4 characters, and "a.tar.gz" keeps "a.tar".
  const QString base = suffix.isEmpty() ? iFilename : iFilename.left(iFilename.size() - suffix.size() - 1);
  return base + QLatin1Char('.') + iExtension;
}
