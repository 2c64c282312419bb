/*
 * Loads a folder's configuration document into one dialog and sends it back on OK. The document
 * lives in fConfig from the constructor to accept(): the constructor spreads its values over the
 * check boxes, the scheduler panel, fImportSettings and the two item ids, and accept() gathers
 * them from there into the same object. Until then every edit stays in memory, so leaving the
 * dialog by Cancel needs no undo. The edits for opener and closer merely display an item, while
 * the value that gets saved is the id held in fOpenerID or fCloserID.
 */
#include "DB/GUI/TDBFolderConfigForm.h"

#include "DB/GUI/DBGUITools.h"
#include "DB/GUI/TButtonedEdit.h"
#include "DB/GUI/TEditDBSchedulerSettingsForm.h"
#include "DB/TDBImportSettings.h"
#include "GUI/Config/ConfigFormTools.h"
#include "GUI/MessageDialogs.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Instance/IDBConnection.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kOpener = QStringLiteral("Opener");
const QString kCloser = QStringLiteral("Closer");
const QString kSchedulerOverride = QStringLiteral("SchedulerSettingsOverride");

// "on" and "true" are on; on/off is written.
bool ReadOn(const Ref<IConfigValues>& iDocument, const QString& iKey) {
  // Case is ignored, so "On" and "TRUE" give true. Any other text counts as off, such as "1",
  // "yes" or an empty value.
  const QString value = iDocument->ReadString(iKey);
  return value.compare(QLatin1String("on"), Qt::CaseInsensitive) == 0 ||
         value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

}  // namespace

TDBFolderConfigForm::TDBFolderConfigForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                         const Ref<IDBConnection>& iDatabase, const QString& iFolder)
    : QDialog(iOwner), fInstance(iInstance), fDatabase(iDatabase), fFolder(iFolder) {
  fConfig = ReadConfigDocument(fDatabase, QStringLiteral("/folders/%1/config").arg(fFolder));
  fImportSettings = MakeRef<TDBImportSettings>(fInstance);

  auto* pages = new QTabWidget(this);
  auto* general = new QWidget(pages);
  auto* openerGroup = new QGroupBox(Translate("Opener and Closer"), general);
  edOpener = new TButtonedEdit(openerGroup);
  edCloser = new TButtonedEdit(openerGroup);
  for (TButtonedEdit* edit : {edOpener, edCloser}) edit->setPlaceholderText(Translate("Select..."));
  auto* openerLayout = new QFormLayout(openerGroup);
  openerLayout->addRow(Translate("Opener:"), edOpener);
  openerLayout->addRow(Translate("Closer:"), edCloser);
  auto* importGroup = new QGroupBox(Translate("File Import"), general);
  cbImportSettingsOverride = new QCheckBox(Translate("Override import settings for this folder"), importGroup);
  btnEditStationImportSettings = new QPushButton(Translate("Edit..."), importGroup);
  auto* importLayout = new QHBoxLayout(importGroup);
  importLayout->addWidget(cbImportSettingsOverride, 1);
  importLayout->addWidget(btnEditStationImportSettings);
  auto* generalLayout = new QVBoxLayout(general);
  generalLayout->addWidget(openerGroup);
  generalLayout->addWidget(importGroup);
  generalLayout->addStretch(1);
  pages->addTab(general, Translate("General"));

  auto* scheduler = new QWidget(pages);
  cbSchedulerSettings = new QCheckBox(Translate("Override default Mini Scheduler settings for this folder:"), scheduler);
  fSchedulerSettingsForm = new TEditDBSchedulerSettingsForm(scheduler, fInstance, fDatabase);
  auto* schedulerLayout = new QVBoxLayout(scheduler);
  schedulerLayout->addWidget(cbSchedulerSettings);
  schedulerLayout->addWidget(fSchedulerSettingsForm, 1);
  pages->addTab(scheduler, Translate("Scheduler"));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &TDBFolderConfigForm::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TDBFolderConfigForm::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages, 1);
  layout->addWidget(buttons);

  // These members are what accept() saves. They must be filled before ShowItemInEdit() below,
  // which takes them to show the items.
  fOpenerID = fConfig->ReadString(kOpener);
  fCloserID = fConfig->ReadString(kCloser);
  cbSchedulerSettings->setChecked(ReadOn(fConfig, kSchedulerOverride));
  cbImportSettingsOverride->setChecked(TDBImportSettings::DocumentOverrides(fConfig));
  // Loaded whether or not the override box is checked, so ticking the box later lets the user edit
  // what the document already holds.
  fImportSettings->SetConfig(fConfig->ReadValues(QString::fromLatin1(TDBImportSettings::kDocumentPrefix)));
  // The panel starts from the separations that apply now.
  TDBSchedulerSettings settings;
  // With the override off, a second document, "/config", supplies the panel's values. Ticking the
  // box then reveals those values as the starting point, and accept() saves the panel's values
  // into the folder's document in either case.
  settings.LoadFromStrings(cbSchedulerSettings->isChecked() ? fConfig : ReadConfigDocument(fDatabase, QStringLiteral("/config")));
  fSchedulerSettingsForm->SetSettings(settings);
  // The start states of the panel and the button are set by hand: the toggled signals are
  // connected further down and fire on a change alone, so a box that begins unchecked would
  // announce nothing.
  fSchedulerSettingsForm->setVisible(cbSchedulerSettings->isChecked());
  btnEditStationImportSettings->setEnabled(cbImportSettingsOverride->isChecked());
  ShowItemInEdit(fDatabase, *edOpener, fOpenerID);
  ShowItemInEdit(fDatabase, *edCloser, fCloserID);
  setWindowTitle(Translate("Folder Properties") + FormatText(Translate(" (ID: %s)"), {fFolder}));

  connect(cbSchedulerSettings, &QCheckBox::toggled, fSchedulerSettingsForm, &QWidget::setVisible);
  connect(cbImportSettingsOverride, &QCheckBox::toggled, btnEditStationImportSettings, &QWidget::setEnabled);
  // The editor is given fImportSettings itself, and its result reaches the document when accept()
  // writes GetConfig().
  connect(btnEditStationImportSettings, &QPushButton::clicked, this, ShowingErrors([this] {
    // The import settings editor takes the library it browses for storages and folders.
    ConfigureObjectByAdapter(fInstance, fImportSettings, fDatabase.Get());
  }));
  // The inner lambdas outlive this call. They hold the id by reference, which works because it
  // refers to fOpenerID or fCloserID, members of the dialog; passing a local string here would
  // leave them dangling.
  const auto itemField = [this](TButtonedEdit* iEdit, QString& ioID) {
    iEdit->OnClick = ShowingErrors([this, iEdit, &ioID] { SelectItemForEdit(fInstance, fDatabase, *iEdit, ioID); });
    connect(iEdit->RightButton(), &QAction::triggered, this, [this, iEdit, &ioID] { ClearItemEdit(fDatabase, *iEdit, ioID); });
  };
  itemField(edOpener, fOpenerID);
  itemField(edCloser, fCloserID);
}

// The header just forward-declares the types behind the Ref members, so the destructor is defined
// here, after the includes.
TDBFolderConfigForm::~TDBFolderConfigForm() = default;

// The trailing parentheses run the wrapped lambda at once. An exception in any step skips
// QDialog::accept(), so the dialog stays open with the user's input intact.
void TDBFolderConfigForm::accept() {
  ShowingErrors([this] {
    fConfig->WriteString(kOpener, fOpenerID);
    fConfig->WriteString(kCloser, fCloserID);
    fConfig->WriteOnOff(kSchedulerOverride, cbSchedulerSettings->isChecked());
    fConfig->WriteOnOff(QString::fromLatin1(TDBImportSettings::kOverrideKey), cbImportSettingsOverride->isChecked());
    fConfig->WriteValues(QString::fromLatin1(TDBImportSettings::kDocumentPrefix), fImportSettings->GetConfig());
    fSchedulerSettingsForm->GetSettings().SaveToStrings(fConfig);
    // The request comes after all writes to fConfig, since SaveMap() is what it sends, and before
    // the dialog closes, so that a failed save does not look like a finished one.
    fDatabase->ProcessRequest(QStringLiteral("PUT"), QStringLiteral("/folders/%1/config").arg(fFolder), {},
                              fConfig->SaveMap(), {});
    QDialog::accept();
  })();
}
