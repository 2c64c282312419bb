/*
 * Edits how files are imported into a database: the target storage and subfolder, the transcoding
 * and the handling of existing files. Fields linked with LinkTo are left to the base class, while
 * DoLoad and DoSave carry the storage, the encoder settings and the import tasks by hand. The
 * storage box and fStorages share their indexes, so their order must stay the same. StorageChanged
 * keeps the location of the selected storage, on which browsing for a subfolder depends. Encoder
 * settings are edited on a clone and reach the real object only in DoSave.
 */
#include "DB/GUI/Config/TDBImportSettingsConfigForm.h"

#include "DB/IDBImportSettings.h"
#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/ConfigFormTools.h"
#include "GUI/MessageDialogs.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Tools/FileTools.h"
#include "Playlist/IFileEncoder.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

template <class E>
void FillCaptions(QComboBox& ioBox) {
  // Captions are added in ordinal order without gaps, so the index of an entry is the ordinal of
  // its enum value.
  for (int value = 0; value < TEnum<E>::Count(); ++value) ioBox.addItem(TEnum<E>::ToCaption(TEnum<E>::FromOrd(value)));
  ioBox.setMaxVisibleItems(24);
}

}  // namespace

const TConfigFormClass& TDBImportSettingsConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TDBImportSettingsConfigForm, TBaseConfigForm>(
      QStringLiteral("TDBImportSettingsConfigForm"), {SupportsObjectAttribute<IDBImportSettings>()});
  return info;
}

// iData must point to an IDBConnection, converted to void* from exactly that type, because the
// cast back cannot check it. The connection is already used during construction to fetch the
// storages.
TDBImportSettingsConfigForm::TDBImportSettingsConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                                         const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance),
      fDatabase(static_cast<IDBConnection*>(iData)) {
  setWindowTitle(Translate("Import Settings"));
  auto* location = new QGroupBox(Translate("Physical Location"), pnlMain);
  cbStorage = new QComboBox(location);
  cbStorage->setMaxVisibleItems(24);
  edStorageSubfolder = new QLineEdit(location);
  btnStorageSubfolder = new QPushButton(QStringLiteral("..."), location);
  auto* subfolder = new QHBoxLayout;
  subfolder->addWidget(edStorageSubfolder, 1);
  subfolder->addWidget(btnStorageSubfolder);
  auto* locationLayout = new QFormLayout(location);
  locationLayout->addRow(Translate("Copy into storage:"), cbStorage);
  locationLayout->addRow(Translate("Storage subfolder:"), subfolder);

  auto* transcoding = new QGroupBox(Translate("Transcoding"), pnlMain);
  cbTranscodeCondition = new QComboBox(transcoding);
  lblTargetFormat = new QLabel(transcoding);
  btnTargetFormat = new QPushButton(Translate("Edit..."), transcoding);
  auto* target = new QHBoxLayout;
  target->addWidget(lblTargetFormat, 1);
  target->addWidget(btnTargetFormat);
  auto* transcodingLayout = new QFormLayout(transcoding);
  transcodingLayout->addRow(Translate("Transcode files?"), cbTranscodeCondition);
  transcodingLayout->addRow(Translate("Target format:"), target);

  auto* settings = new QGroupBox(Translate("Settings"), pnlMain);
  cbItemType = new QComboBox(settings);
  cbOverwritePolicy = new QComboBox(settings);
  clbImportTasks = new QListWidget(settings);
  // The task list is hidden and in no layout, yet it is filled, loaded and saved. It thus carries
  // the import tasks through the dialog unchanged.
  clbImportTasks->hide();
  auto* settingsLayout = new QFormLayout(settings);
  settingsLayout->addRow(Translate("Set type to:"), cbItemType);
  settingsLayout->addRow(Translate("If target file exists:"), cbOverwritePolicy);

  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(location);
  layout->addWidget(transcoding);
  layout->addWidget(settings);
  layout->addStretch();

  FillCaptions<TPlaylistItemType>(*cbItemType);
  FillCaptions<TDBOverwritePolicy>(*cbOverwritePolicy);
  FillCaptions<TTranscodeCondition>(*cbTranscodeCondition);
  for (int task = 0; task < TEnum<TFileImportTask>::Count(); ++task) {
    auto* entry = new QListWidgetItem(TEnum<TFileImportTask>::ToCaption(TEnum<TFileImportTask>::FromOrd(task)),
                                      clbImportTasks);
    entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
    entry->setCheckState(Qt::Unchecked);
  }
  // Fetched once, so the box and fStorages describe the same list for the dialog's lifetime. An
  // error in the request leaves the constructor, and no dialog comes into being.
  fStorages = fDatabase->ProcessRequest(QStringLiteral("GET"), QStringLiteral("/storages"), {}, {}, {})->AsArray();
  for (int i = 0; i < fStorages->GetCount(); ++i)
    cbStorage->addItem(fStorages->GetItem(i)->AsObject()->FindString(QStringLiteral("Name"), {}));

  LinkTo(edStorageSubfolder, QStringLiteral("StorageSubfolder"));
  LinkTo(cbItemType, QStringLiteral("ItemType"));
  LinkTo(cbOverwritePolicy, QStringLiteral("OverwritePolicy"));
  LinkTo(cbTranscodeCondition, QStringLiteral("TranscodeCondition"));
  // Connected only after the box is filled, because the first entry added to an empty QComboBox
  // becomes current and emits this signal. ShowingErrors returns a callable, hence the extra pair
  // of parentheses that runs it.
  connect(cbStorage, &QComboBox::currentIndexChanged, this, [this] { ShowingErrors([this] { StorageChanged(); })(); });
  connect(btnStorageSubfolder, &QPushButton::clicked, this,
          [this] { ShowingErrors([this] { BrowseSubfolder(); })(); });
  connect(btnTargetFormat, &QPushButton::clicked, this, [this] { ShowingErrors([this] { EditTargetFormat(); })(); });
}

TDBImportSettingsConfigForm::~TDBImportSettingsConfigForm() = default;

void TDBImportSettingsConfigForm::DoLoad() {
  TBaseConfigForm::DoLoad();
  const Ref<IDBImportSettings> settings = Supports<IDBImportSettings>(Object());
  // Falls back to the first storage when the stored ID is not in the list, or to -1 when there are
  // no storages. With the IDs A, B and C, a stored B selects 1 and an unknown X selects 0, which
  // saving would then store as A.
  int selected = fStorages->GetCount() > 0 ? 0 : -1;
  for (int i = 0; i < fStorages->GetCount(); ++i)
    if (fStorages->GetItem(i)->AsObject()->FindString(QStringLiteral("ID"), {}) == settings->GetStorage()) selected = i;
  {
    // Keeps the selection from running StorageChanged here. The call at the end does that once,
    // and also when the index stays the same, in which case the box would emit nothing.
    const QSignalBlocker blocker(cbStorage);
    cbStorage->setCurrentIndex(selected);
  }
  // The clone lets the target format be edited without touching the settings before they are
  // saved. Without encoder settings the pointer stays null on a first load, the summary is empty
  // and the edit button is disabled.
  if (const Ref<IFileEncoderSettings> encoder = settings->GetTranscodeSettings())
    fTranscodeSettings = Supports<IFileEncoderSettings>(encoder->Clone());
  lblTargetFormat->setText(fTranscodeSettings ? fTranscodeSettings->GetSummary() : QString());
  btnTargetFormat->setEnabled(static_cast<bool>(fTranscodeSettings));
  const TFileImportTasks tasks = settings->GetImportTasks();
  for (int task = 0; task < clbImportTasks->count(); ++task)
    clbImportTasks->item(task)->setCheckState(tasks.Contains(TEnum<TFileImportTask>::FromOrd(task)) ? Qt::Checked
                                                                                                    : Qt::Unchecked);
  StorageChanged();
}

void TDBImportSettingsConfigForm::DoSave() {
  TBaseConfigForm::DoSave();
  const Ref<IDBImportSettings> settings = Supports<IDBImportSettings>(Object());
  const int selected = cbStorage->currentIndex();
  // An empty ID is stored when nothing is selected, which also avoids asking the list for item -1.
  settings->SetStorage(selected < 0 ? QString()
                                    : fStorages->GetItem(selected)->AsObject()->FindString(QStringLiteral("ID"), {}));
  // Copies the edited values into the encoder object the settings already hold and does not
  // replace that object. The clone exists only if loading found such an object.
  if (fTranscodeSettings) settings->GetTranscodeSettings()->Assign(Supports<ISerializable>(fTranscodeSettings));
  // Built from an empty set, so tasks that are not checked are dropped from the settings.
  TFileImportTasks tasks;
  for (int task = 0; task < clbImportTasks->count(); ++task)
    if (clbImportTasks->item(task)->checkState() == Qt::Checked) tasks.Include(TEnum<TFileImportTask>::FromOrd(task));
  settings->SetImportTasks(tasks);
}

void TDBImportSettingsConfigForm::StorageChanged() {
  const int selected = cbStorage->currentIndex();
  // Cleared first, so that neither an empty selection nor an error while asking for the location
  // leaves the path of the previous storage behind.
  fCurrentStorageLocation.clear();
  if (selected < 0) {
    btnStorageSubfolder->setEnabled(false);
    return;
  }
  fCurrentStorageLocation =
      fDatabase->GetStorageLocation(fStorages->GetItem(selected)->AsObject()->FindString(QStringLiteral("ID"), {}));
  // The closing slash lets BrowseSubfolder append the subfolder directly: "/srv/audio" becomes
  // "/srv/audio/", and "News" gives "/srv/audio/News". An empty location stays empty, as a lone
  // slash would name the root folder.
  if (!fCurrentStorageLocation.isEmpty() && !fCurrentStorageLocation.endsWith(QLatin1Char('/')))
    fCurrentStorageLocation += QLatin1Char('/');
  // "ftp:" and the other schemes name no folder of this computer.
  btnStorageSubfolder->setEnabled(!fCurrentStorageLocation.isEmpty() &&
                                  GetFilenameType(fCurrentStorageLocation) == ftLocal);
}

// Turns a chosen folder into a path relative to the storage. For the storage "/srv/audio/" and the
// choice "/srv/Audio/News/2024" the result is "News/2024"; the storage folder itself gives an
// empty string. Comparing with a slash appended keeps a neighbour such as "/srv/audio2" from
// passing as a subfolder.
QString TDBImportSettingsConfigForm::SubfolderOf(const QString& iChosenFolder) const {
  // cleanPath removes the closing slash added in StorageChanged and resolves ".." parts, so both
  // paths are compared in the same form.
  const QString storage = QDir::cleanPath(fCurrentStorageLocation);
  const QString chosen = QDir::cleanPath(iChosenFolder);
  if (chosen.compare(storage, Qt::CaseInsensitive) == 0) return {};
  if (!chosen.startsWith(storage + QLatin1Char('/'), Qt::CaseInsensitive))
    throw EMessage(FormatText(Translate("The folder %s is not inside the storage %s."), {iChosenFolder, storage}));
  // The extra 1 skips the slash between storage and subfolder: "/srv/audio" has 10 characters, so
  // the result starts at index 11.
  return chosen.mid(storage.size() + 1);
}

void TDBImportSettingsConfigForm::BrowseSubfolder() {
  const QString chosen = QFileDialog::getExistingDirectory(this, Translate("Select target directory"),
                                                           fCurrentStorageLocation + edStorageSubfolder->text(),
                                                           QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  // Empty means the browser was cancelled. A folder outside the storage makes SubfolderOf throw
  // before setText, so in both cases the field keeps its text.
  if (chosen.isEmpty()) return;
  edStorageSubfolder->setText(SubfolderOf(chosen));
}

void TDBImportSettingsConfigForm::EditTargetFormat() {
  if (!fTranscodeSettings) return;
  // Works on the clone made in DoLoad. The summary is read again only when the call returns true,
  // and the edited values wait in the clone until DoSave assigns them.
  if (ConfigureObjectByAdapter(Instance(), Ref<IInterface>(fTranscodeSettings), nullptr))
    lblTargetFormat->setText(fTranscodeSettings->GetSummary());
}
