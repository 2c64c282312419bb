/*
 * Shows a storage's fixed data and lets the user type or browse for three folders. The storage
 * object is only read; the folders live in the edit fields, which the caller fills through the
 * setters and reads back through the getters. OK and Cancel merely close the dialog with their
 * result, so it is up to the caller to take over the folders or not.
 */
#include "DB/GUI/Config/TDBDBStorageOverrideEditForm.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

// iData must not be null: the read-only fields are filled from it during construction.
TDBDBStorageOverrideEditForm::TDBDBStorageOverrideEditForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                                           const Ref<IPersistentObject>& iData)
    : QDialog(iOwner), fInstance(iInstance), fData(iData) {
  setWindowTitle(Translate("Edit Storage"));
  auto* layout = new QVBoxLayout(this);
  auto* fields = new QFormLayout;
  layout->addLayout(fields);
  const auto shown = [this, fields](const char* iCaption, const char* iName, const QString& iKey) {
    auto* edit = new QLineEdit(fData->FindString(iKey, {}), this);
    edit->setObjectName(QString::fromLatin1(iName));
    edit->setReadOnly(true);
    // Disabled as well as read-only, so the field cannot take the focus. Its text stays readable
    // in code, which BrowseFolder uses for the default location.
    edit->setEnabled(false);
    fields->addRow(Translate(iCaption), edit);
    return edit;
  };
  edName = shown("Name:", "edName", QStringLiteral("Name"));
  edDescription = shown("Description:", "edDescription", QStringLiteral("Description"));
  edDefaultLocation = shown("Default location:", "edDefaultLocation", QStringLiteral("DefaultLocation"));
  // Makes a row of edit field and browse button and returns both, since the edit goes into a
  // member and the button is needed only for its connect. The button's object name is derived from
  // the field's: "edCacheLocation" gives "edCacheLocationBrowse".
  const auto folder = [this, fields](const char* iCaption, const char* iName) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(iName));
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QString::fromLatin1(iName) + QStringLiteral("Browse"));
    auto* row = new QHBoxLayout;
    row->addWidget(edit, 1);
    row->addWidget(browse);
    fields->addRow(Translate(iCaption), row);
    return std::pair{edit, browse};
  };
  const auto [overrideEdit, overrideBrowse] = folder("Redirect to:", "edOverrideLocation");
  const auto [backupEdit, backupBrowse] = folder("Backup location:", "edBackupLocation");
  const auto [cacheEdit, cacheBrowse] = folder("Cache location:", "edCacheLocation");
  // The click handlers below capture only this and read the edits through these members.
  edOverrideLocation = overrideEdit;
  edBackupLocation = backupEdit;
  edCacheLocation = cacheEdit;
  connect(overrideBrowse, &QPushButton::clicked, this, [this] {
    BrowseFolder(Translate("Local folder"), *edOverrideLocation, {edOverrideLocation, edDefaultLocation});
  });
  // Backup and cache try the redirect folder before the default location. With an empty backup
  // field and a redirect to "/mnt/audio", browsing starts in "/mnt/audio".
  connect(backupBrowse, &QPushButton::clicked, this, [this] {
    BrowseFolder(Translate("Backup location"), *edBackupLocation,
                 {edBackupLocation, edOverrideLocation, edDefaultLocation});
  });
  connect(cacheBrowse, &QPushButton::clicked, this, [this] {
    BrowseFolder(Translate("Cache location"), *edCacheLocation,
                 {edCacheLocation, edOverrideLocation, edDefaultLocation});
  });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(Translate("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(Translate("Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  setMinimumWidth(480);
}

void TDBDBStorageOverrideEditForm::BrowseFolder(const QString& iCaption, QLineEdit& ioEdit,
                                                const QList<QLineEdit*>& iStarts) {
  // The order of iStarts is the order of preference, and the first field with text wins. If all
  // are empty, start stays empty and Qt chooses where to begin.
  QString start;
  for (const QLineEdit* edit : iStarts)
    if (!edit->text().isEmpty()) {
      start = edit->text();
      break;
    }
  const QString chosen = QFileDialog::getExistingDirectory(this, iCaption, start);
  // The browser returns an empty string when cancelled, and the field then keeps its text.
  if (!chosen.isEmpty()) ioEdit.setText(chosen);
}

// Gives the text exactly as it stands in the field, whether typed or browsed; it is empty if no
// folder was entered.
QString TDBDBStorageOverrideEditForm::OverrideLocation() const {
  return edOverrideLocation->text();
}

void TDBDBStorageOverrideEditForm::SetOverrideLocation(const QString& iValue) {
  edOverrideLocation->setText(iValue);
}

QString TDBDBStorageOverrideEditForm::BackupLocation() const {
  return edBackupLocation->text();
}

void TDBDBStorageOverrideEditForm::SetBackupLocation(const QString& iValue) {
  edBackupLocation->setText(iValue);
}

QString TDBDBStorageOverrideEditForm::CacheLocation() const {
  return edCacheLocation->text();
}

void TDBDBStorageOverrideEditForm::SetCacheLocation(const QString& iValue) {
  edCacheLocation->setText(iValue);
}
