/*
 * Adds import and export of configured objects as INI files to the list page. Each toolbar action
 * runs its file dialog and hands the chosen name to ExportSelection or ImportFile, which convert
 * between objects and numbered sections by way of an IConfigValuesList. The methods share
 * fConfigObjectList: SetList replaces it and then refreshes the addable classes, the add menu and
 * the toolbar. It is null for a list of another kind, and both actions are then disabled.
 */
#include "GUI/Config/TConfigObjectListConfigPageForm.h"

#include "GUI/FormAttributes.h"
#include "GUI/TConfigObjectListTreeView.h"
#include "GUI/TPngImageList.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfigObjectList.h"
#include "Classes/Config/TMemIniFile.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/IFactory.h"

#include <QAction>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QToolBar>
#include <QToolButton>

namespace {

// These positions depend on the order of the image attributes in FormClassInfo, where import
// stands directly before export; a change there must be matched here.
constexpr int kImportImage = 3;
constexpr int kExportImage = 4;

// The dialog belongs to iParent, which deletes it. Qt adds the default suffix to a name typed
// without one, so "list" is saved as "list.ini". Saving accepts a new name, while opening insists
// on an existing file.
QFileDialog* NewConfigFileDialog(QWidget* iParent, bool iSave) {
  auto* dialog = new QFileDialog(iParent);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setDefaultSuffix(QStringLiteral("ini"));
  dialog->setNameFilter(Translate("Configuration files (*.ini)"));
  dialog->setAcceptMode(iSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog->setFileMode(iSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  return dialog;
}

}  // namespace

const TConfigPageFormClass& TConfigObjectListConfigPageForm::FormClassInfo() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // for the pages that hold it.
  static const auto info =
      TConfigPageFormClass::Declare<TConfigObjectListConfigPageForm, TBaseListConfigPageForm>(
          QStringLiteral("TConfigObjectListConfigPageForm"),
          {PNGImageSizeAttribute(16), PNGImageAttribute(QStringLiteral("listpage_import")),
           PNGImageAttribute(QStringLiteral("listpage_export"))});
  return info;
}

TConfigObjectListConfigPageForm::TConfigObjectListConfigPageForm(QWidget* iOwner, bool iRuntime,
                                                                 const Ref<IInstanceData>& iInstance)
    : TConfigObjectListConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {}

// Derived pages come in through this constructor with their own class descriptor; the public one
// passes this class's descriptor.
TConfigObjectListConfigPageForm::TConfigObjectListConfigPageForm(const TConfigPageFormClass& iClass,
                                                                 QWidget* iOwner, bool iRuntime,
                                                                 const Ref<IInstanceData>& iInstance)
    : TBaseListConfigPageForm(iClass, iOwner, iRuntime, iInstance),
      acImport(new QAction(Translate("Import"), this)),
      acExport(new QAction(Translate("Export"), this)),
      sdExport(NewConfigFileDialog(this, true)),
      odImport(NewConfigFileDialog(this, false)) {
  tbToolbar->addSeparator();
  tbToolbar->addAction(acImport);
  tbToolbar->addAction(acExport);
  // The toolbar creates a button when an action is added, so the buttons can be looked up only
  // after addAction.
  tbImport = qobject_cast<QToolButton*>(tbToolbar->widgetForAction(acImport));
  tbExport = qobject_cast<QToolButton*>(tbToolbar->widgetForAction(acExport));
  connect(acImport, &QAction::triggered, this, [this] { acImportExecute(); });
  connect(acExport, &QAction::triggered, this, [this] { acExportExecute(); });
}

void TConfigObjectListConfigPageForm::FormCreate() {
  SetAddClassesOf(fConfigObjectList);
  // CreateTreeView is virtual and therefore runs here: in the constructor, a derived page's
  // override would not yet take effect. The view must exist before SetList is called on it.
  CreateTreeView();
  fTreeView->SetList(fConfigObjectList);
  const TPngImageList& images = GetImages(-1);
  acImport->setIcon(images.Icon(kImportImage));
  acExport->setIcon(images.Icon(kExportImage));
  TBaseListConfigPageForm::FormCreate();
}

void TConfigObjectListConfigPageForm::CreateTreeView() {
  fTreeView = new TConfigObjectListTreeView(this, Runtime(), Instance());
}

void TConfigObjectListConfigPageForm::SetAddClassesOf(const Ref<IConfigObjectList>& iList) {
  fAddClasses.clear();
  if (iList) fAddClasses = Instance()->GetFactory()->GetClasses(iList->GetItemGUID());
}

void TConfigObjectListConfigPageForm::SetList(const Ref<IBaseList>& iList) {
  TBaseListConfigPageForm::SetList(iList);
  fConfigObjectList = Supports<IConfigObjectList>(iList);
  SetAddClassesOf(fConfigObjectList);
  UpdateAddMenu();
  // Comes last because the button states depend on fConfigObjectList, which was replaced above.
  alToolbarUpdate();
}

void TConfigObjectListConfigPageForm::alToolbarUpdate() {
  TBaseListConfigPageForm::alToolbarUpdate();
  acImport->setEnabled(static_cast<bool>(fConfigObjectList));
  // The view is checked too, because it stays null until FormCreate has made it.
  acExport->setEnabled(fConfigObjectList && fTreeView && fTreeView->selectionModel()->hasSelection());
}

void TConfigObjectListConfigPageForm::acExportExecute() {
  if (sdExport->exec() != QDialog::Accepted || sdExport->selectedFiles().isEmpty()) return;
  ExportSelection(sdExport->selectedFiles().first());
}

void TConfigObjectListConfigPageForm::acImportExecute() {
  if (odImport->exec() != QDialog::Accepted || odImport->selectedFiles().isEmpty()) return;
  ImportFile(odImport->selectedFiles().first());
}

// Needs a selection, which alToolbarUpdate ensures by disabling the action without one. Sections
// are numbered by position in the selection, not in the list: exporting the third and fifth
// objects writes numbers 0 and 1, so ImportFile finds no gap.
void TConfigObjectListConfigPageForm::ExportSelection(const QString& iFileName) {
  const Ref<IConfigObjectList> selection = Supports<IConfigObjectList>(fTreeView->GetSelection());
  const Ref<IConfigValuesList> config = selection->GetConfig();
  const QString prefix = selection->GetSectionPrefix();
  const Ref<IStrings> lines = Instance()->GetFactory()->CreateStrings();
  for (int i = 0; i < config->GetCount(); ++i) {
    lines->Add(QStringLiteral("[%1%2]").arg(prefix).arg(i));
    const Ref<IConfigValues> values = config->GetItem(i);
    for (int line = 0; line < values->GetCount(); ++line) lines->Add(values->GetItem(line));
  }
  lines->SaveToFile(iFileName);
}

void TConfigObjectListConfigPageForm::ImportFile(const QString& iFileName) {
  // Objects are built in a separate empty list of the same kind, which also supplies the section
  // prefix. If reading or SetConfig raises, the page's own list is still unchanged.
  const Ref<IConfigObjectList> imported = Supports<IConfigObjectList>(fConfigObjectList->CreateEmpty());
  const QString prefix = imported->GetSectionPrefix();
  const TMemIniFile file(iFileName);
  const Ref<IConfigValuesList> config = CreateConfigValuesList();
  // The loop has no upper limit and ends at the first missing number: with sections 0, 1 and 3,
  // two objects are read and section 3 is ignored.
  for (int i = 0;; ++i) {
    const QString section = QStringLiteral("%1%2").arg(prefix).arg(i);
    if (!file.SectionExists(section)) break;
    const Ref<IConfigValues> values = CreateConfigValues();
    // Only lines with an equals sign are passed on as values; blank lines and other text are
    // dropped.
    for (const QString& line : file.SectionLines(section))
      if (line.contains(QLatin1Char('='))) values->Add(line);
    config->Add(values);
  }
  imported->SetConfig(config);
  fConfigObjectList->Append(imported, true);
}
