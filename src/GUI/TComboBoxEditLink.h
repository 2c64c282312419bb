#pragma once

#include "Classes/Base/Ref.h"

#include <QStyledItemDelegate>

class IStrings;

// The cell editor of list and tree columns that offer a set of values: a combo box with the choices
// (24 lines visible, its list 300 pixels wide). Enter writes its text into the cell, Escape leaves
// the cell as it was. Set on a view's column with setItemDelegateForColumn.
class TComboBoxEditLink : public QStyledItemDelegate {
public:
  explicit TComboBoxEditLink(const Ref<IStrings>& iChoices, QObject* iParent = nullptr);

  QWidget* createEditor(QWidget* iParent, const QStyleOptionViewItem& iOption,
                        const QModelIndex& iIndex) const override;
  void setEditorData(QWidget* iEditor, const QModelIndex& iIndex) const override;
  void setModelData(QWidget* iEditor, QAbstractItemModel* iModel, const QModelIndex& iIndex) const override;

  // Width of the drop-down list in pixels; below 0 it takes the combo box's width.
  int DropDownWidth() const { return fDropDownWidth; }
  void SetDropDownWidth(int iWidth) { fDropDownWidth = iWidth; }

protected:
  // Only the choices may be picked; the editor selects the cell's text when it is one of them.
  bool fListOnly = false;

private:
  Ref<IStrings> fStrings;
  int fDropDownWidth = 300;
};

// The same editor without free text.
class TComboListBoxEditLink : public TComboBoxEditLink {
public:
  explicit TComboListBoxEditLink(const Ref<IStrings>& iChoices, QObject* iParent = nullptr);
};
