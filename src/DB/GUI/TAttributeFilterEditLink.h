#pragma once

#include "Classes/Base/Ref.h"

#include <QStyledItemDelegate>

#include <functional>

class IDBConnection;
class IInstanceData;
class IStrings;

// The editor of an attribute filter cell (the attribute's name in column 0 of the row): free text
// over the values that iValuesOf gives for the name; the text goes to iSetFilter with the row.
class TAttributeFilterEditLink : public QStyledItemDelegate {
public:
  TAttributeFilterEditLink(QObject* iOwner, std::function<Ref<IStrings>(const QString& iName)> iValuesOf,
                           std::function<void(int iRow, const QString& iValue)> iSetFilter);

  QWidget* createEditor(QWidget* iParent, const QStyleOptionViewItem& iOption, const QModelIndex& iIndex) const override;
  void setEditorData(QWidget* iEditor, const QModelIndex& iIndex) const override;
  void setModelData(QWidget* iEditor, QAbstractItemModel* iModel, const QModelIndex& iIndex) const override;

private:
  const std::function<Ref<IStrings>(const QString&)> fValuesOf;
  const std::function<void(int, const QString&)> fSetFilter;
};

// The values of the attribute in the library (GET "/items" with "attributevalues" and "name").
Ref<IStrings> GetLibraryAttributeValues(const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase,
                                        const QString& iName);
