#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

// The folder editor of a tree column: a borderless panel with an edit holding the cell's text and,
// at its right, a "..." button that opens the folder selection dialog (titled with the text of the
// row's first column) at the edit's text. Ending the edit stores the edit's text as typed, whether
// the folder exists or not; cancelling it (Escape) stores nothing.
class TFolderEditLink : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QWidget* createEditor(QWidget* iParent, const QStyleOptionViewItem& iOption, const QModelIndex& iIndex) const override;
  void setEditorData(QWidget* iEditor, const QModelIndex& iIndex) const override;
  void setModelData(QWidget* iEditor, QAbstractItemModel* iModel, const QModelIndex& iIndex) const override;
  void updateEditorGeometry(QWidget* iEditor, const QStyleOptionViewItem& iOption,
                            const QModelIndex& iIndex) const override;

  // The open editor, none when no edit runs.
  QWidget* Editor() const { return fEditor; }
  // Stores the open editor's text and closes it.
  void EndEdit();

private:
  mutable QPointer<QWidget> fEditor;
};
