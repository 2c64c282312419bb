/*
 * Builds input controls for configuration pages. The folder and file fields share one row builder
 * and differ in the dialog their button opens; the chosen path travels only through the edit's
 * text, which is also where the next dialog starts. Object names derive from the name the caller
 * passes.
 */
#include "modules/CoreGUI/ConfigPages/ConfigPageFields.h"

#include "GUI/FileDialogFilters.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Both controls become children of the row, so deleting the row deletes them. With the name "Skin"
// the edit is called "Skin" and the button "SkinBrowse".
QWidget* NewBrowseRow(QWidget* iParent, const char* iName, QLineEdit*& oEdit, QPushButton*& oButton) {
  auto* row = new QWidget(iParent);
  oEdit = new QLineEdit(row);
  oEdit->setObjectName(QString::fromLatin1(iName));
  oButton = new QPushButton(QStringLiteral("..."), row);
  oButton->setObjectName(QString::fromLatin1(iName) + QStringLiteral("Browse"));
  // Room for four dots plus 16 pixels, so the width follows the font: dots 4 pixels wide each give
  // 32.
  oButton->setFixedWidth(oButton->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(oEdit, 1);
  layout->addWidget(oButton);
  return row;
}

}  // namespace

QSpinBox* NewNumberField(QWidget* iParent, const char* iName, int iMinimum, int iMaximum, int iStep) {
  // The spin box's validator refuses text that is not a number, so the last value stays.
  auto* field = new QSpinBox(iParent);
  field->setObjectName(QString::fromLatin1(iName));
  // A new spin box holds 0, and setting the range pulls that inside: with 5 to 10 the field starts
  // at 5.
  field->setRange(iMinimum, iMaximum);
  field->setSingleStep(iStep);
  return field;
}

QWidget* NewFolderField(QWidget* iParent, const char* iName, const QString& iTitle, QLineEdit*& oEdit) {
  QPushButton* button = nullptr;
  QWidget* row = NewBrowseRow(iParent, iName, oEdit, button);
  // The handler runs long after this call, so it captures a copy of the pointer, not the caller's
  // reference. The edit is also the connection's context, which ends the connection when the edit
  // is destroyed.
  QLineEdit* edit = oEdit;
  QObject::connect(button, &QPushButton::clicked, edit, [edit, iTitle] {
    const QString folder =
        QFileDialog::getExistingDirectory(edit->window(), iTitle, edit->text(), QFileDialog::DontUseNativeDialog);
    // Cancelling yields an empty path, and the edit then keeps its text.
    if (!folder.isEmpty()) edit->setText(folder);
  });
  return row;
}

QWidget* NewFileField(QWidget* iParent, const char* iName, const QString& iTitle, const QString& iFilter,
                      bool iMustExist, QLineEdit*& oEdit) {
  QPushButton* button = nullptr;
  QWidget* row = NewBrowseRow(iParent, iName, oEdit, button);
  QLineEdit* edit = oEdit;
  QObject::connect(button, &QPushButton::clicked, edit, [edit, iTitle, iFilter, iMustExist] {
    QFileDialog dialog(edit->window(), iTitle, edit->text());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // AnyFile also accepts a name that does not exist yet, as needed for choosing a file to be
    // written.
    dialog.setFileMode(iMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(DialogFilterToNameFilters(iFilter));
    if (!edit->text().isEmpty()) dialog.selectFile(edit->text());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      edit->setText(dialog.selectedFiles().constFirst());
  });
  return row;
}

QGroupBox* NewControlGroup(const QString& iCaption, QWidget* iControl, QWidget* iParent) {
  auto* group = new QGroupBox(iCaption, iParent);
  auto* layout = new QVBoxLayout(group);
  iControl->setParent(group);
  layout->addWidget(iControl);
  return group;
}

void ExploreFolder(const QString& iFolder) {
  // fromLocalFile treats the text as a path, so a "#" in a folder name is not taken for the start
  // of a URL fragment.
  QDesktopServices::openUrl(QUrl::fromLocalFile(iFolder));
}
