#include "DB/GUI/TreeViews/TDBItemTreeView.h"

#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"

namespace {

const QString kItemsPath = QStringLiteral("/items");

}  // namespace

TDBItemTreeView::TDBItemTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                 const Ref<IDBConnection>& iDatabase)
    : TDBQueryTreeView(iOwner, iInstance, iDatabase) {
  fIDField = QStringLiteral("DatabaseID");
  SetColumns({{Translate("ID"), 60},
              {Translate("Title"), 250},
              {Translate("Artist"), 200},
              {Translate("Duration"), 80, Qt::AlignRight | Qt::AlignVCenter}});
}

void TDBItemTreeView::SetItemFilter(const Ref<IStrings>& iParameters) {
  SetURLAndParameters(kItemsPath, iParameters);
}

void TDBItemTreeView::ClearItemFilter() {
  SetURLAndParameters({}, {});
}

QStringList TDBItemTreeView::SelectedIDs() const {
  QStringList ids;
  for (int row : SelectedRows()) ids.append(GetDatabaseID(row));
  return ids;
}

QString TDBItemTreeView::CellText(const Ref<IPersistentObject>& iObject, int iColumn) const {
  switch (iColumn) {
    case icID:
      return iObject->FindString(fIDField, {});
    case icTitle:
      return iObject->FindString(QStringLiteral("Title"), {});
    case icArtist:
      return iObject->FindString(QStringLiteral("Artist"), {});
    case icDuration:
      return FormatDuration(QStringLiteral("hh:n!n:ss"), true, iObject->FindNumber(QStringLiteral("Duration"), 0));
    default:
      return {};
  }
}

QVariant TDBItemTreeView::SortKey(const Ref<IPersistentObject>& iObject, int iColumn) const {
  if (iColumn == icDuration) return iObject->FindNumber(QStringLiteral("Duration"), 0);
  return TDBQueryTreeView::SortKey(iObject, iColumn);
}
