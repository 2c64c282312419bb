/*
 * Shows each object as two text cells read from its string fields, column 0 from the field that
 * fIDField names and the other from "Title".
 */
#include "DB/GUI/TreeViews/TDBSelectItemTreeView.h"

#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"

TDBSelectItemTreeView::TDBSelectItemTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                             const Ref<IDBConnection>& iDatabase)
    : TDBQueryTreeView(iOwner, iInstance, iDatabase) {
  // CellText reads the ID column through this name.
  fIDField = QStringLiteral("DatabaseID");
  SetColumns({{Translate("ID"), 50}, {Translate("Title"), 200}});
}

QString TDBSelectItemTreeView::CellText(const Ref<IPersistentObject>& iObject, int iColumn) const {
  return iObject->FindString(iColumn == 0 ? fIDField : QStringLiteral("Title"), {});
}
