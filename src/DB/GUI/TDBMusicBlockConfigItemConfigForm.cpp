/*
 * Edits one music block entry on two pages. The constructor builds and wires the controls; DoLoad
 * copies the entry into them, into three item IDs and into a separate list of attribute filters,
 * and DoSave writes these back, so such edits reach the entry only then. Picked items are held as
 * IDs, with the edit fields merely displaying them. The filter table has one row per line of
 * fAttributeNames, and SetAttributeFilter relies on that match to turn a row into a name.
 */
#include "DB/GUI/TDBMusicBlockConfigItemConfigForm.h"

#include "DB/GUI/DBGUITools.h"
#include "DB/GUI/TAttributeFilterEditLink.h"
#include "DB/GUI/TButtonedEdit.h"
#include "DB/GUI/TEditDBMusicBlockConfigForm.h"
#include "DB/IDBMusicTemplate.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/IStandardAttribute.h"
#include "Classes/Instance/InstanceTools.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

const TConfigFormClass& TDBMusicBlockConfigItemConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TDBMusicBlockConfigItemConfigForm, TBaseConfigForm>(
      QStringLiteral("TDBMusicBlockConfigItemConfigForm"), {SupportsObjectAttribute<IDBMusicBlockConfigItem>()});
  return info;
}

// iData is cast unchecked, so it must be null or point to a TEditDBMusicBlockConfigData that
// outlives the form. fDatabase is initialised from fEditData and therefore has to stay declared
// after it. Without a database, picking and clearing items do nothing.
TDBMusicBlockConfigItemConfigForm::TDBMusicBlockConfigItemConfigForm(QWidget* iOwner, void* iData,
                                                                     const Ref<IInterface>& iObject,
                                                                     const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance),
      pcMain(new QTabWidget(pnlMain)),
      rbModeFolder(new QRadioButton(Translate("Random item from the following folder:"), pcMain)),
      rbModeSpecificItem(new QRadioButton(Translate("Specific item:"), pcMain)),
      cbFolder(new QComboBox(pcMain)),
      cbRecursive(new QCheckBox(Translate("Include subfolders"), pcMain)),
      edItem(new TButtonedEdit(pcMain)),
      edOpener(new TButtonedEdit(pcMain)),
      edCloser(new TButtonedEdit(pcMain)),
      cbItemType(new QComboBox(pcMain)),
      vstAttributes(new QTableWidget(0, 2, pcMain)),
      fEditData(static_cast<TEditDBMusicBlockConfigData*>(iData)),
      fDatabase(fEditData ? fEditData->Database : Ref<IDBConnection>()) {
  setWindowTitle(Translate("Configure Music Block Item"));
  cbFolder->setObjectName(QStringLiteral("cbFolder"));
  cbFolder->setMaxVisibleItems(24);
  edItem->setToolTip(Translate("Select..."));
  (new QVBoxLayout(pnlMain))->addWidget(pcMain);

  auto* tsGeneral = new QWidget(pcMain);
  auto* general = new QVBoxLayout(tsGeneral);
  auto* gbSource = new QGroupBox(Translate("Source"), tsGeneral);
  auto* source = new QVBoxLayout(gbSource);
  // Adding the controls to this layout moves them from pcMain to gbSource. Both radio buttons must
  // end up under one parent, because Qt makes them exclusive only among siblings.
  for (QWidget* control : std::initializer_list<QWidget*>{rbModeFolder, cbFolder, cbRecursive, rbModeSpecificItem, edItem})
    source->addWidget(control);
  general->addWidget(gbSource);
  auto* gbOpenerCloser = new QGroupBox(Translate("Opener and Closer"), tsGeneral);
  auto* openerCloser = new QFormLayout(gbOpenerCloser);
  openerCloser->addRow(Translate("Opener:"), edOpener);
  openerCloser->addRow(Translate("Closer:"), edCloser);
  general->addWidget(gbOpenerCloser);
  general->addStretch(1);
  pcMain->addTab(tsGeneral, Translate("General"));

  auto* tsFilters = new QWidget(pcMain);
  auto* filters = new QVBoxLayout(tsFilters);
  auto* gbType = new QGroupBox(Translate("Type Filter"), tsFilters);
  (new QVBoxLayout(gbType))->addWidget(cbItemType);
  filters->addWidget(gbType);
  auto* gbAttributes = new QGroupBox(Translate("Attribute Filter"), tsFilters);
  (new QVBoxLayout(gbAttributes))->addWidget(vstAttributes);
  filters->addWidget(gbAttributes, 1);
  pcMain->addTab(tsFilters, Translate("Filters"));
  vstAttributes->setHorizontalHeaderLabels({Translate("Attribute"), Translate("Filter")});
  vstAttributes->horizontalHeader()->resizeSection(0, 150);
  vstAttributes->horizontalHeader()->setStretchLastSection(true);
  vstAttributes->verticalHeader()->setVisible(false);
  vstAttributes->setSelectionBehavior(QAbstractItemView::SelectRows);
  vstAttributes->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                                 QAbstractItemView::EditKeyPressed);
  // The delegate gets its choices by attribute name and hands the result to SetAttributeFilter,
  // which updates the filter list and the cell together.
  vstAttributes->setItemDelegateForColumn(
      1, new TAttributeFilterEditLink(
             this, [this](const QString& iName) { return GetLibraryAttributeValues(Instance(), fDatabase, iName); },
             [this](int iRow, const QString& iValue) { SetAttributeFilter(iRow, iValue); }));

  // Qt emits activated only for a user's choice, so filling the box in DoLoad does not switch a
  // specific-item entry to folder mode.
  connect(cbFolder, &QComboBox::activated, this, [this] { rbModeFolder->setChecked(true); });
  edItem->OnClick = [this] {
    if (fDatabase && SelectItemForEdit(Instance(), fDatabase, *edItem, fItemID)) rbModeSpecificItem->setChecked(true);
  };
  edOpener->OnClick = [this] { SelectItemInto(*edOpener, fOpenerID); };
  edCloser->OnClick = [this] { SelectItemInto(*edCloser, fCloserID); };
  // The pairs point to members and each lambda copies its own pair, so the connections stay valid
  // after this local array is gone. Clearing the specific item leaves the mode as it is.
  const std::pair<TButtonedEdit*, QString*> clearing[] = {{edItem, &fItemID}, {edOpener, &fOpenerID}, {edCloser, &fCloserID}};
  for (const auto& [edit, id] : clearing)
    connect(edit->RightButton(), &QAction::triggered, this, [this, edit = edit, id = id] {
      if (fDatabase) ClearItemEdit(fDatabase, *edit, *id);
    });

  cbItemType->addItem(Translate("(any)"));
  // "(any)" takes index 0 and the loop starts at 1, so a box index equals the enum's number: index
  // 3 is TPlaylistItemType(3). DoLoad and DoSave convert by that rule alone, so the box must not
  // be sorted or have types left out.
  for (int type = 1; type < TEnum<TPlaylistItemType>::Count(); ++type)
    cbItemType->addItem(TEnum<TPlaylistItemType>::ToCaption(TPlaylistItemType(type)));
  fAttributeValues = iInstance->GetFactory()->CreateStrings();
  fAttributeNames = iInstance->GetFactory()->CreateStrings();
  if (const Ref<IStandardAttributeList> standard = GetMergedAttributeList(iInstance))
    fAttributeNames->Assign(standard->GetNames());
  LinkTo(cbRecursive, QStringLiteral("Recursive"));
}

void TDBMusicBlockConfigItemConfigForm::SelectItemInto(TButtonedEdit& ioEdit, QString& ioID) {
  if (fDatabase) SelectItemForEdit(Instance(), fDatabase, ioEdit, ioID);
}

void TDBMusicBlockConfigItemConfigForm::DoLoad() {
  TBaseConfigForm::DoLoad();
  const Ref<IDBMusicBlockConfigItem> entry = Supports<IDBMusicBlockConfigItem>(Object());
  cbFolder->clear();
  if (fEditData && fEditData->Folders) FillFolderComboBox(fEditData->Folders, *cbFolder, entry->GetFolder());
  (entry->GetMode() == imFolder ? rbModeFolder : rbModeSpecificItem)->setChecked(true);
  cbItemType->setCurrentIndex(entry->GetItemType());
  // Copied into the form's own list, so that changes in the grid do not touch the entry before
  // DoSave.
  fAttributeValues->Assign(entry->GetAttributes());
  fItemID = entry->GetItem();
  fOpenerID = entry->GetOpener();
  fCloserID = entry->GetCloser();
  if (fDatabase) {
    ShowItemInEdit(fDatabase, *edItem, fItemID);
    ShowItemInEdit(fDatabase, *edOpener, fOpenerID);
    ShowItemInEdit(fDatabase, *edCloser, fCloserID);
  }
  // Gives a row to attributes the entry filters by but the standard list lacks; their filters
  // would otherwise be kept without being visible. With the names Genre and Mood and an entry
  // holding Tempo=Fast, Tempo becomes row 2. This has to come before the grid is filled.
  for (int i = 0; i < fAttributeValues->GetCount(); ++i) {
    const QString name = fAttributeValues->GetName(i);
    if (fAttributeNames->IndexOf(name) < 0) fAttributeNames->Add(name);
  }
  FillAttributeGrid();
}

void TDBMusicBlockConfigItemConfigForm::DoSave() {
  TBaseConfigForm::DoSave();
  // A cell still being edited has its text only in the editor widget. Committing it here sends it
  // through SetAttributeFilter into fAttributeValues before that list is stored below; without
  // this the last typed filter would be lost.
  if (QWidget* editor = vstAttributes->indexWidget(vstAttributes->currentIndex())) {
    emit vstAttributes->itemDelegateForColumn(1)->commitData(editor);
    emit vstAttributes->itemDelegateForColumn(1)->closeEditor(editor);
  }
  const Ref<IDBMusicBlockConfigItem> entry = Supports<IDBMusicBlockConfigItem>(Object());
  const int folder = cbFolder->currentIndex();
  // The box row is used as an index into Folders, so both must keep the same order. With no row
  // chosen or no folder list, the entry keeps the folder it had.
  if (folder >= 0 && fEditData && fEditData->Folders) entry->SetFolder(fEditData->Folders->GetName(folder));
  // An index of -1, meaning nothing is chosen, is raised to 0 and so counts as "(any)".
  entry->SetItemType(TPlaylistItemType(std::max(cbItemType->currentIndex(), 0)));
  entry->SetAttributes(fAttributeValues);
  entry->SetMode(rbModeFolder->isChecked() ? imFolder : imSpecificItem);
  entry->SetItem(fItemID);
  entry->SetOpener(fOpenerID);
  entry->SetCloser(fCloserID);
}

void TDBMusicBlockConfigItemConfigForm::FillAttributeGrid() {
  vstAttributes->setRowCount(fAttributeNames->GetCount());
  for (int row = 0; row < fAttributeNames->GetCount(); ++row) {
    const QString name = fAttributeNames->GetItem(row);
    auto* nameCell = new QTableWidgetItem(name);
    nameCell->setFlags(nameCell->flags() & ~Qt::ItemIsEditable);
    vstAttributes->setItem(row, 0, nameCell);
    vstAttributes->setItem(row, 1, new QTableWidgetItem(fAttributeValues->GetValue(name)));
  }
}

// Rows outside the name list are ignored. Empty text deletes the attribute's line instead of
// storing a blank value, so the list saved by DoSave names only attributes with a filter; clearing
// one that has no line changes nothing there.
void TDBMusicBlockConfigItemConfigForm::SetAttributeFilter(int iRow, const QString& iValue) {
  if (iRow < 0 || iRow >= fAttributeNames->GetCount()) return;
  const QString name = fAttributeNames->GetItem(iRow);
  const int line = fAttributeValues->IndexOfName(name);
  if (iValue.isEmpty()) {
    if (line >= 0) fAttributeValues->Delete(line);
  } else {
    fAttributeValues->SetValue(name, iValue);
  }
  if (QTableWidgetItem* cell = vstAttributes->item(iRow, 1)) cell->setText(iValue);
}
