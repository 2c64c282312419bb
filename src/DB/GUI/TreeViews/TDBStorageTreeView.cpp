/*
 * Lists the storage objects behind the URL "/storages" in four columns. The constructor sets up
 * the columns and then the URL; CellText turns an object's fields into the text of a cell, and
 * SortKey replaces that text by a number for the item count.
 */
#include "DB/GUI/TreeViews/TDBStorageTreeView.h"

#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"

#include <QHeaderView>

TDBStorageTreeView::TDBStorageTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                       const Ref<IDBConnection>& iDatabase)
    : TDBQueryTreeView(iOwner, iInstance, iDatabase) {
  // The order must match TColumnIndex, since CellText, SortKey and the header call below address
  // columns by those values.
  SetColumns({{Translate("ID"), 50},
              {Translate("Name"), 100},
              {Translate("Default Location"), 200},
              {Translate("Items"), 80, Qt::AlignRight | Qt::AlignVCenter}});
  // The name takes the spare width.
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(scName, QHeaderView::Stretch);
  SetURL(QStringLiteral("/storages"));
}

QString TDBStorageTreeView::CellText(const Ref<IPersistentObject>& iObject, int iColumn) const {
  switch (iColumn) {
    case scID:
      return iObject->FindString(QStringLiteral("ID"), {});
    case scName:
      return iObject->FindString(QStringLiteral("Name"), {});
    case scDefaultLocation:
      return iObject->FindString(QStringLiteral("DefaultLocation"), {});
    case scItems:
      return QString::number(iObject->FindInteger(QStringLiteral("ItemCount"), 0));
    default:
      return {};
  }
}

QVariant TDBStorageTreeView::SortKey(const Ref<IPersistentObject>& iObject, int iColumn) const {
  // A number sorts 9 before 10; as text, "10" would come before "9".
  if (iColumn == scItems) return static_cast<qlonglong>(iObject->FindInteger(QStringLiteral("ItemCount"), 0));
  return TDBQueryTreeView::SortKey(iObject, iColumn);
}
