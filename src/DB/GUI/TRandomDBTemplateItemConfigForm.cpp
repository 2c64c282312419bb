/*
 * Edits the folder, type filter and attribute filters of a random template item. fAttributeNames
 * fixes the grid's rows, and fAttributeValues holds a private copy of the filters; the delegate's
 * callbacks look up library values and write edits into that copy. DoLoad fills the copy and the
 * controls from the item, and DoSave commits an open cell editor before it writes the filters
 * back. The folder list comes from the template page through EditData(), which may be absent.
 */
#include "DB/GUI/TRandomDBTemplateItemConfigForm.h"

#include "DB/GUI/DBGUITools.h"
#include "DB/GUI/TAttributeFilterEditLink.h"
#include "DB/GUI/TEditDBTemplateData.h"
#include "DB/GUI/TDBTemplateTreeView.h"
#include "DB/IDBTemplateItemKinds.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Instance/IStandardAttribute.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Objects/IUpdateObject.h"
#include "Classes/Objects/TReadGuard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

const TConfigFormClass& TRandomDBTemplateItemConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TRandomDBTemplateItemConfigForm, TBaseDBTemplateItemConfigForm>(
      QStringLiteral("TRandomDBTemplateItemConfigForm"), {SupportsObjectAttribute<IBaseRandomDBTemplateItem>()});
  return info;
}

TRandomDBTemplateItemConfigForm::TRandomDBTemplateItemConfigForm(QWidget* iOwner, void* iData,
                                                                 const Ref<IInterface>& iObject,
                                                                 const Ref<IInstanceData>& iInstance)
    : TBaseDBTemplateItemConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance),
      cbFolder(new QComboBox(this)),
      cbRecursive(new QCheckBox(Translate("Include subfolders"), this)),
      tsFilters(new QWidget(pcMain)),
      cbItemType(new QComboBox(tsFilters)),
      vstAttributes(new QTableWidget(0, 2, tsFilters)) {
  cbFolder->setObjectName(QStringLiteral("cbFolder"));
  cbFolder->setMaxVisibleItems(24);
  cbItemType->setObjectName(QStringLiteral("cbItemType"));
  vstAttributes->setObjectName(QStringLiteral("vstAttributes"));
  auto* gbFolder = new QGroupBox(Translate("Folder"), this);
  auto* folder = new QVBoxLayout(gbFolder);
  folder->addWidget(cbFolder);
  folder->addWidget(cbRecursive);
  AddGeneralGroup(gbFolder);
  pcMain->insertTab(1, tsFilters, Translate("Filters"));
  auto* filters = new QVBoxLayout(tsFilters);
  auto* gbType = new QGroupBox(Translate("Type Filter"), tsFilters);
  (new QVBoxLayout(gbType))->addWidget(cbItemType);
  filters->addWidget(gbType);
  auto* gbAttributes = new QGroupBox(Translate("Attribute Filter"), tsFilters);
  (new QVBoxLayout(gbAttributes))->addWidget(vstAttributes);
  filters->addWidget(gbAttributes, 1);
  vstAttributes->setHorizontalHeaderLabels({Translate("Attribute"), Translate("Filter")});
  vstAttributes->horizontalHeader()->resizeSection(0, 150);
  vstAttributes->horizontalHeader()->setStretchLastSection(true);
  vstAttributes->verticalHeader()->setVisible(false);
  vstAttributes->setSelectionBehavior(QAbstractItemView::SelectRows);
  vstAttributes->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                                 QAbstractItemView::EditKeyPressed);
  // The delegate passes a row back to SetAttributeFilter, so the order of fAttributeNames must
  // stay equal to the order of the rows.
  vstAttributes->setItemDelegateForColumn(
      1, new TAttributeFilterEditLink(
             this, [this](const QString& iName) { return AttributeValuesOf(iName); },
             [this](int iRow, const QString& iValue) { SetAttributeFilter(iRow, iValue); }));

  cbItemType->addItem(Translate("(any)"));
  // Starts at 1 because "(any)" already takes index 0; the combo index thus equals the numeric
  // TPlaylistItemType, which DoLoad and DoSave rely on.
  for (int type = 1; type < TEnum<TPlaylistItemType>::Count(); ++type)
    cbItemType->addItem(TEnum<TPlaylistItemType>::ToCaption(TPlaylistItemType(type)));
  fAttributeValues = iInstance->GetFactory()->CreateStrings();
  fAttributeNames = iInstance->GetFactory()->CreateStrings();
  if (const Ref<IStandardAttributeList> standard = GetMergedAttributeList(iInstance))
    fAttributeNames->Assign(standard->GetNames());
  // Opens on the filters when the double-click that led here hit the view's filter column; without
  // config data the general page is shown.
  pcMain->setCurrentWidget(EditData() && EditData()->ClickedColumn == TDBTemplateTreeView::tcFilter ? tsFilters
                                                                                                    : tsGeneral);
  LinkTo(cbRecursive, QStringLiteral("Recursive"));
}

void TRandomDBTemplateItemConfigForm::DoLoad() {
  TBaseDBTemplateItemConfigForm::DoLoad();
  const Ref<IBaseRandomDBTemplateItem> item = Supports<IBaseRandomDBTemplateItem>(Object());
  cbFolder->clear();
  if (EditData() && EditData()->Folders) FillFolderComboBox(EditData()->Folders, *cbFolder, item->GetFolder());
  // Remembered so that DoSave can tell a folder the user picked from the one that was shown after
  // loading.
  fLoadedFolderIndex = cbFolder->currentIndex();
  cbItemType->setCurrentIndex(item->GetItemType());
  {
    // The attributes are copied under the item's read guard; the block ends the guard before the
    // grid is filled.
    TReadGuard guard(*Supports<IUpdateObject>(item));
    fAttributeValues->Assign(item->GetAttributes());
  }
  for (int i = 0; i < fAttributeValues->GetCount(); ++i) {
    const QString name = fAttributeValues->GetName(i);
    // A filter on an attribute outside the standard list gets a row of its own, as it could
    // otherwise be neither seen nor cleared. The check also keeps a second load from adding the
    // name twice.
    if (fAttributeNames->IndexOf(name) < 0) fAttributeNames->Add(name);
  }
  FillAttributeGrid();
}

void TRandomDBTemplateItemConfigForm::DoSave() {
  TBaseDBTemplateItemConfigForm::DoSave();
  // Text in a cell editor that is still open has not reached fAttributeValues yet; it is committed
  // here, ahead of the Assign below, or the last edit would be lost.
  if (QWidget* editor = vstAttributes->indexWidget(vstAttributes->currentIndex())) {
    emit vstAttributes->itemDelegateForColumn(1)->commitData(editor);
    emit vstAttributes->itemDelegateForColumn(1)->closeEditor(editor);
  }
  const Ref<IBaseRandomDBTemplateItem> item = Supports<IBaseRandomDBTemplateItem>(Object());
  // A stored folder the list lacks stays unless another one was picked.
  const int index = cbFolder->currentIndex();
  if (index >= 0 && index != fLoadedFolderIndex && EditData() && EditData()->Folders)
    item->SetFolder(EditData()->Folders->GetName(index));
  // No selection gives -1, which is stored as 0, the "(any)" entry.
  item->SetItemType(TPlaylistItemType(std::max(cbItemType->currentIndex(), 0)));
  // Saving runs inside the item's update bracket: the map changes under its lock.
  item->GetAttributes()->Assign(fAttributeValues);
  Supports<IUpdateObject>(item)->Invalidate();
}

void TRandomDBTemplateItemConfigForm::FillAttributeGrid() {
  vstAttributes->setRowCount(fAttributeNames->GetCount());
  for (int row = 0; row < fAttributeNames->GetCount(); ++row) {
    const QString name = fAttributeNames->GetItem(row);
    auto* nameCell = new QTableWidgetItem(name);
    nameCell->setFlags(nameCell->flags() & ~Qt::ItemIsEditable);
    vstAttributes->setItem(row, 0, nameCell);
    vstAttributes->setItem(row, 1, new QTableWidgetItem(fAttributeValues->GetValue(name)));
  }
}

Ref<IStrings> TRandomDBTemplateItemConfigForm::AttributeValuesOf(const QString& iName) {
  return GetLibraryAttributeValues(Instance(), Database(), iName);
}

void TRandomDBTemplateItemConfigForm::SetAttributeFilter(int iRow, const QString& iValue) {
  if (iRow < 0 || iRow >= fAttributeNames->GetCount()) return;
  const QString name = fAttributeNames->GetItem(iRow);
  const int line = fAttributeValues->IndexOfName(name);
  // An empty text deletes the line, so clearing a filter removes it from the item on save instead
  // of storing an empty one.
  if (iValue.isEmpty()) {
    if (line >= 0) fAttributeValues->Delete(line);
  } else {
    fAttributeValues->SetValue(name, iValue);
  }
  if (QTableWidgetItem* cell = vstAttributes->item(iRow, 1)) cell->setText(iValue);
}
