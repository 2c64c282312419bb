/*
 * Builds the row and the dialog for choosing a file, then runs that dialog on behalf of the row's
 * edit. Accept mode and file mode are fixed when the dialog is made, while filters and starting
 * file are set on each browse, so one dialog can serve many clicks.
 */
#include "GUI/ActionEditors/ActionFormSheets.h"

#include "GUI/FileDialogFilters.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

QWidget* NewBrowseRow(QWidget* iParent, QLineEdit*& oEdit, QPushButton*& oButton, const QString& iEditName) {
  auto* row = new QWidget(iParent);
  oEdit = new QLineEdit(row);
  oEdit->setObjectName(iEditName);
  oButton = new QPushButton(QStringLiteral("..."), row);
  // Swaps the two-character prefix for "btn": "edFilename" gives "btnFilename".
  oButton->setObjectName(QStringLiteral("btn") + iEditName.mid(2));
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(oEdit, 1);
  layout->addWidget(oButton);
  return row;
}

QFileDialog* NewFileDialog(QWidget* iParent, const QString& iName, const QString& iTitle, bool iSave) {
  auto* dialog = new QFileDialog(iParent);
  dialog->setObjectName(iName);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setWindowTitle(iTitle);
  dialog->setAcceptMode(iSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog->setFileMode(iSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  return dialog;
}

void BrowseForFile(QFileDialog& ioDialog, QLineEdit& ioEdit, const QString& iFilter) {
  ioDialog.setNameFilters(DialogFilterToNameFilters(iFilter));
  // With an empty edit the dialog's own directory is left alone.
  if (!ioEdit.text().isEmpty()) {
    const QFileInfo current(ioEdit.text());
    ioDialog.setDirectory(current.absolutePath());
    ioDialog.selectFile(current.fileName());
  }
  // Cancel, or an empty selection, keeps the edit's text.
  if (ioDialog.exec() != QDialog::Accepted || ioDialog.selectedFiles().isEmpty()) return;
  ioEdit.setText(ioDialog.selectedFiles().first());
}
