#pragma once

#include <QList>
#include <QString>
#include <QStyledItemDelegate>

#include <functional>

// One field of a scheduling server's field list: its numeric identifier and its name.
struct TNexusServerField {
  int ID = 0;
  QString Name;
};
using TNexusServerFieldList = QList<TNexusServerField>;

// The cell editor of the mapped server field in the mapping grids: a fixed drop-down list of
// "(not set)" and "%d - %s" for each field of the list that iFields gives when the editor opens.
// The cell's field identifier is its Qt::UserRole value (0: not set); choosing an entry writes it
// at once; an editor closed without a choice leaves the cell as it was.
class TFieldEditLink : public QStyledItemDelegate {
public:
  TFieldEditLink(std::function<TNexusServerFieldList()> iFields, QObject* iParent);

  QWidget* createEditor(QWidget* iParent, const QStyleOptionViewItem& iOption,
                        const QModelIndex& iIndex) const override;
  void setEditorData(QWidget* iEditor, const QModelIndex& iIndex) const override;
  void setModelData(QWidget* iEditor, QAbstractItemModel* iModel, const QModelIndex& iIndex) const override;

  // The text of a listed field.
  static QString FieldText(int iID, const QString& iName);

private:
  std::function<TNexusServerFieldList()> fFields;
};
