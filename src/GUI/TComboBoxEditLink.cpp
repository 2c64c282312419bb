/*
 * Supplies the combo box a view puts over a cell being edited: one method builds it from the
 * choices, one loads the cell's text into it and one writes the text back. All three work on the
 * same kind of widget, so the casts rely on createEditor having made it.
 */
#include "GUI/TComboBoxEditLink.h"

#include "Classes/Formats/IStrings.h"

#include <QAbstractItemView>
#include <QComboBox>

TComboBoxEditLink::TComboBoxEditLink(const Ref<IStrings>& iChoices, QObject* iParent)
    : QStyledItemDelegate(iParent), fStrings(iChoices) {}

QWidget* TComboBoxEditLink::createEditor(QWidget* iParent, const QStyleOptionViewItem&,
                                         const QModelIndex&) const {
  auto* combo = new QComboBox(iParent);
  combo->setMaxVisibleItems(24);
  combo->setEditable(!fListOnly);
  if (fStrings)
    for (int i = 0; i < fStrings->GetCount(); ++i) combo->addItem(fStrings->GetItem(i));
  // The width applies to the popup list alone; the box itself keeps the size the view gives it.
  if (fDropDownWidth >= 0) combo->view()->setMinimumWidth(fDropDownWidth);
  return combo;
}

void TComboBoxEditLink::setEditorData(QWidget* iEditor, const QModelIndex& iIndex) const {
  auto* combo = static_cast<QComboBox*>(iEditor);
  const QString text = iIndex.data(Qt::EditRole).toString();
  // findText gives -1 for a text outside the choices, which leaves nothing selected.
  if (fListOnly)
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
  else
    combo->setEditText(text);
}

void TComboBoxEditLink::setModelData(QWidget* iEditor, QAbstractItemModel* iModel,
                                     const QModelIndex& iIndex) const {
  iModel->setData(iIndex, static_cast<QComboBox*>(iEditor)->currentText(), Qt::EditRole);
}

TComboListBoxEditLink::TComboListBoxEditLink(const Ref<IStrings>& iChoices, QObject* iParent)
    : TComboBoxEditLink(iChoices, iParent) {
  fListOnly = true;
}
