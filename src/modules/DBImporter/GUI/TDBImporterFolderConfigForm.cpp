/*
 * Edits one watched folder. The base form carries the two linked properties, while DoLoad and
 * DoSave move by hand what has no link: the target folder, the import tasks and the import
 * settings. The settings are edited on a clone held in fSettings, made by DoLoad and written back
 * by DoSave, so a load has to come before a save. The library connection arrives as the form's
 * untyped data and is also passed on to the settings dialog.
 */
#include "modules/DBImporter/GUI/TDBImporterFolderConfigForm.h"

#include "modules/DBImporter/IDBImporterFolder.h"

#include "DB/DBFolderTree.h"
#include "DB/GUI/Config/TDBImportSettingsConfigForm.h"
#include "DB/GUI/DBGUITools.h"
#include "DB/IDBImportSettings.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/TGUIEnumSet.h"
#include "GUI/MessageDialogs.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDBConnection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Returns an empty string when the operator cancels; both callers take that as "change nothing".
QString SelectDirectory(QWidget* iOwner, const QString& iStart) {
  return QFileDialog::getExistingDirectory(iOwner, Translate("Select directory"), iStart,
                                           QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

}  // namespace

const TConfigFormClass& TDBImporterFolderConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TDBImporterFolderConfigForm, TBaseConfigForm>(
      QStringLiteral("TDBImporterFolderConfigForm"), {SupportsObjectAttribute<IDBImporterFolder>()});
  return info;
}

// Runs without a form, hence the dialog without an owner. False is returned for an object that is
// no importer folder and for a cancelled dialog, and in both cases the object stays as it was.
bool TDBImporterFolderConfigForm::PreConfigureObject(const TConfigFormClass&, const Ref<IInstanceData>&,
                                                     const Ref<IInterface>& iObject, void*) {
  const Ref<IDBImporterFolder> folder = Supports<IDBImporterFolder>(iObject);
  if (!folder) return false;
  const QString directory = SelectDirectory(nullptr, folder->GetFolder());
  if (directory.isEmpty()) return false;
  folder->SetFolder(directory);
  return true;
}

TDBImporterFolderConfigForm::TDBImporterFolderConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                                         const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  resize(480, 420);
  pcMain = new QTabWidget(pnlMain);
  tsGeneral = new QWidget(pcMain);
  pcMain->addTab(tsGeneral, Translate("General"));

  gbFolder = new QGroupBox(Translate("Monitored Folder"), tsGeneral);
  edFolder = new QLineEdit(gbFolder);
  edFolder->setObjectName(QStringLiteral("edFolder"));
  btnFolder = new QPushButton(QStringLiteral("..."), gbFolder);
  btnFolder->setObjectName(QStringLiteral("btnFolder"));
  // Inside a dialog a push button is an auto-default button and could answer the Enter key pressed
  // in the path field.
  btnFolder->setAutoDefault(false);
  // The width follows the font: three times the width of the dots, so dots 9 pixels wide give a
  // button of 27.
  btnFolder->setFixedWidth(btnFolder->fontMetrics().horizontalAdvance(QStringLiteral("...")) * 3);
  connect(btnFolder, &QPushButton::clicked, this, [this] { btnFolderClick(); });
  auto* folderRow = new QHBoxLayout(gbFolder);
  folderRow->addWidget(edFolder);
  folderRow->addWidget(btnFolder);

  gbOptions = new QGroupBox(Translate("Import Options"), tsGeneral);
  cbDBFolder = new QComboBox(gbOptions);
  cbDBFolder->setObjectName(QStringLiteral("cbDBFolder"));
  clbImportTasks = new QListWidget(gbOptions);
  clbImportTasks->setObjectName(QStringLiteral("clbImportTasks"));
  cbOverride = new QCheckBox(Translate("Override import settings"), gbOptions);
  cbOverride->setObjectName(QStringLiteral("cbOverride"));
  btnEditSettings = new QPushButton(Translate("Edit..."), gbOptions);
  btnEditSettings->setObjectName(QStringLiteral("btnEditSettings"));
  btnEditSettings->setAutoDefault(false);
  connect(cbOverride, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
  // Opening the dialog can throw; the wrapper shows the error instead of letting it escape into
  // Qt's event loop.
  connect(btnEditSettings, &QPushButton::clicked, this, ShowingErrors([this] { btnEditSettingsClick(); }));
  auto* overrideRow = new QHBoxLayout;
  overrideRow->addWidget(cbOverride);
  overrideRow->addStretch();
  overrideRow->addWidget(btnEditSettings);
  auto* options = new QFormLayout(gbOptions);
  options->addRow(Translate("Add to folder:"), cbDBFolder);
  options->addRow(Translate("Import tasks:"), clbImportTasks);
  options->addRow(overrideRow);

  auto* general = new QVBoxLayout(tsGeneral);
  general->addWidget(gbFolder);
  general->addWidget(gbOptions, 1);
  (new QVBoxLayout(pnlMain))->addWidget(pcMain);

  // The links name properties of the edited object. Only these two controls are covered by the
  // base form's load and save.
  LinkTo(edFolder, QStringLiteral("Folder"));
  LinkTo(cbOverride, QStringLiteral("ImportSettingsOverride"));
}

TDBImporterFolderConfigForm::~TDBImporterFolderConfigForm() = default;

void TDBImporterFolderConfigForm::btnFolderClick() {
  // The dialog starts at the path now in the field, which may differ from the stored one. The
  // choice goes into the field only and reaches the object on saving.
  const QString directory = SelectDirectory(this, edFolder->text());
  if (!directory.isEmpty()) edFolder->setText(directory);
}

void TDBImporterFolderConfigForm::btnEditSettingsClick() {
  // The dialog gets fSettings, not the folder's own settings, so confirming it changes nothing in
  // the folder until this form is saved as well.
  TBaseConfigForm::ConfigureExistingObject(TDBImportSettingsConfigForm::FormClassInfo(), Instance(),
                                           Ref<IInterface>(fSettings), Data());
}

// Rebuilds the combo box and selects iSelected. Without a connection the list stays null, and a
// stored target then still gets its own entry below.
void TDBImporterFolderConfigForm::FillFolders(const QString& iSelected) {
  Ref<IStrings> folders;
  // The data is a void pointer, so the caller must have passed exactly an IDBConnection*; a
  // pointer to another interface of the same object would be misread here.
  if (auto* database = static_cast<IDBConnection*>(Data())) GetFolderList(database->GetFolders({}), true, folders);
  const bool listed = folders && folders->IndexOfName(iSelected) >= 0;
  cbDBFolder->clear();
  if (folders) FillFolderComboBox(folders, *cbDBFolder, iSelected);
  // A folder deleted from the library (or one that cannot be read now) stays the folder's target
  // unless the operator picks another: OK must not turn it into none.
  if (!listed && !iSelected.isEmpty()) {
    // The label is for display only; the plain folder value goes in as item data, which is what
    // DoSave reads. For "Jazz" the operator sees "Jazz (not available)" and "Jazz" is saved.
    cbDBFolder->addItem(FormatText(Translate("%s (not available)"), {iSelected}), iSelected);
    cbDBFolder->setCurrentIndex(cbDBFolder->count() - 1);
  }
}

void TDBImporterFolderConfigForm::UpdateEnabled() {
  btnEditSettings->setEnabled(cbOverride->isChecked());
}

void TDBImporterFolderConfigForm::DoLoad() {
  TBaseConfigForm::DoLoad();
  const Ref<IDBImporterFolder> folder = Supports<IDBImporterFolder>(Object());
  if (!folder) return;
  // A clone keeps edits apart from the folder, so leaving the form without saving drops them.
  fSettings = Supports<IDBImportSettings>(folder->GetImportSettings()->Clone());
  FillFolders(folder->GetDBFolder());
  TGUIEnumSet<TFileImportTasks>::ToCheckListBox(*clbImportTasks, folder->GetImportTasks());
  // The check box signals only a change of state. If the loaded value equals the one it already
  // had, no signal comes, and the button would keep its initial state.
  UpdateEnabled();
}

void TDBImporterFolderConfigForm::DoSave() {
  TBaseConfigForm::DoSave();
  const Ref<IDBImporterFolder> folder = Supports<IDBImporterFolder>(Object());
  if (!folder) return;
  folder->SetDBFolder(cbDBFolder->currentData().toString());
  // The configuration is copied into the folder's existing settings object, which therefore stays
  // the same object. The edits are stored whether or not the override is checked.
  folder->GetImportSettings()->SetConfig(fSettings->GetConfig());
  folder->SetImportTasks(TGUIEnumSet<TFileImportTasks>::FromCheckListBox(*clbImportTasks));
}
