#pragma once

#include <QStyledItemDelegate>

class TDBTemplateTreeView;

// The in-place choice of the source column of an hour template view: the folder of a random pick
// (the view's folder list, indented, 300 pixels wide) or the sub-playlist of a sub-playlist
// position. Enter takes the choice into the position, Escape leaves it. A stored folder or number
// that the list does not hold is kept unless the user picks another entry.
class TDBTemplateItemEditLink : public QStyledItemDelegate {
public:
  explicit TDBTemplateItemEditLink(TDBTemplateTreeView& iTree);

  QWidget* createEditor(QWidget* iParent, const QStyleOptionViewItem& iOption,
                        const QModelIndex& iIndex) const override;
  void setEditorData(QWidget* iEditor, const QModelIndex& iIndex) const override;
  void setModelData(QWidget* iEditor, QAbstractItemModel* iModel, const QModelIndex& iIndex) const override;

private:
  TDBTemplateTreeView& fTree;
};
