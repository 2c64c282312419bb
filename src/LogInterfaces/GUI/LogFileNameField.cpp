/*
 * Builds the file name row shared by log output dialogs and runs the file dialog behind its
 * button. AddLogFileNameRow creates the widgets but connects nothing: the caller connects the
 * button and passes the field to BrowseLogFile.
 */
#include "LogInterfaces/GUI/LogFileNameField.h"

#include "GUI/FileDialogFilters.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TLogFileNameRow AddLogFileNameRow(QWidget& iParent, QVBoxLayout& iLayout) {
  auto* field = new QLineEdit(&iParent);
  field->setObjectName(QStringLiteral("edFilename"));
  auto* browse = new QPushButton(QStringLiteral("..."), &iParent);
  browse->setObjectName(QStringLiteral("btnFilename"));
  browse->setMaximumWidth(32);
  auto* row = new QHBoxLayout;
  // The stretch of 1 gives the field all the spare width.
  row->addWidget(field, 1);
  row->addWidget(browse);
  iLayout.addLayout(row);
  return {field, browse};
}

void BrowseLogFile(QLineEdit& ioField, const QString& iTitle, const QString& iFilter, bool iSave,
                   const QString& iDefaultSuffix) {
  QFileDialog dialog(&ioField, iTitle);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setNameFilters(DialogFilterToNameFilters(iFilter));
  dialog.setAcceptMode(iSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // A log file is often named before it first exists.
  dialog.setFileMode(QFileDialog::AnyFile);
  if (!iDefaultSuffix.isEmpty()) dialog.setDefaultSuffix(iDefaultSuffix);
  const QString current = ioField.text();
  if (!current.isEmpty()) {
    // A name without a folder is resolved against the program's current directory.
    const QFileInfo file(current);
    dialog.setDirectory(file.absolutePath());
    dialog.selectFile(file.fileName());
  }
  // exec blocks until the dialog closes; on this return the field has not been touched.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  ioField.setText(dialog.selectedFiles().constFirst());
}
