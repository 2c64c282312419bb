/*
 * Edits a folder path inside an item view's cell with a line edit and a browse button. The view
 * calls createEditor, fills the editor through setEditorData and stores its text through
 * setModelData; EndEdit starts that last step from outside the view.
 */
#include "modules/CoreGUI/ConfigPages/TFolderEditLink.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Finds the edit by type, which works because createEditor puts a single QLineEdit into the panel.
QLineEdit* EditOf(QWidget* iEditor) {
  return iEditor ? iEditor->findChild<QLineEdit*>() : nullptr;
}

}  // namespace

QWidget* TFolderEditLink::createEditor(QWidget* iParent, const QStyleOptionViewItem&, const QModelIndex& iIndex) const {
  auto* panel = new QWidget(iParent);
  panel->setObjectName(QStringLiteral("TFolderEditLink"));
  panel->setAutoFillBackground(true);
  auto* edit = new QLineEdit(panel);
  edit->setFrame(false);
  auto* button = new QPushButton(QStringLiteral("..."), panel);
  button->setFixedWidth(24);
  // Clicking the button leaves the keyboard focus in the edit.
  button->setFocusPolicy(Qt::NoFocus);
  auto* layout = new QHBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(edit, 1);
  layout->addWidget(button);
  // Focus given to the panel goes on to the edit, so typing can start at once.
  panel->setFocusProxy(edit);
  const QString title = iIndex.siblingAtColumn(0).data().toString();
  QObject::connect(button, &QPushButton::clicked, edit, [panel, edit, title] {
    // Parented to the editor, so that the dialog taking the focus does not end the edit.
    const QString folder =
        QFileDialog::getExistingDirectory(panel, title, edit->text(), QFileDialog::DontUseNativeDialog);
    // A cancelled dialog returns an empty string, and the typed text then stays.
    if (!folder.isEmpty()) edit->setText(folder);
    edit->setFocus();
  });
  fEditor = panel;
  return panel;
}

void TFolderEditLink::setEditorData(QWidget* iEditor, const QModelIndex& iIndex) const {
  if (QLineEdit* edit = EditOf(iEditor)) edit->setText(iIndex.data(Qt::EditRole).toString());
}

void TFolderEditLink::setModelData(QWidget* iEditor, QAbstractItemModel* iModel, const QModelIndex& iIndex) const {
  if (QLineEdit* edit = EditOf(iEditor)) iModel->setData(iIndex, edit->text(), Qt::EditRole);
}

void TFolderEditLink::updateEditorGeometry(QWidget* iEditor, const QStyleOptionViewItem& iOption,
                                           const QModelIndex&) const {
  iEditor->setGeometry(iOption.rect);
}

void TFolderEditLink::EndEdit() {
  if (!fEditor) return;
  QWidget* editor = fEditor;
  // The commit must come first, because closing lets the view dispose of the editor and its text.
  emit commitData(editor);
  emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}
