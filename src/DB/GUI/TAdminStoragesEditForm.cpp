/*
 * Copies three strings of a persistent storage object into edit fields when the dialog is built
 * and copies them back when it is accepted. Three more fields show what the connection's override,
 * backup and cache lists hold under the storage ID; they are filled once and never written back.
 * The user level is also read once, at construction. The object stays untouched while the user
 * types, since accept is the only method here that writes to it.
 */
#include "DB/GUI/TAdminStoragesEditForm.h"

#include "DB/IDBPermissions.h"

#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDBConnection.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A null list or an empty ID gives an empty text without a lookup, so a new storage shows three
// blank information fields.
QString LocationOf(const Ref<IStrings>& iLocations, const QString& iID) {
  return iLocations && !iID.isEmpty() ? iLocations->GetValue(iID) : QString();
}

}  // namespace

TAdminStoragesEditForm::TAdminStoragesEditForm(QWidget* iOwner, const Ref<IInstanceData>&,
                                               const Ref<IDBConnection>& iDatabase,
                                               const Ref<IPersistentObject>& iStorage, const QString& iStorageID)
    : QDialog(iOwner), fStorage(iStorage) {
  setWindowTitle(Translate("Edit Storage"));
  edName = new QLineEdit(fStorage->FindString(QStringLiteral("Name"), {}), this);
  edDescription = new QLineEdit(fStorage->FindString(QStringLiteral("Description"), {}), this);
  edDefaultLocation = new QLineEdit(fStorage->FindString(QStringLiteral("DefaultLocation"), {}), this);
  btnSelectLocation = new QPushButton(QStringLiteral("..."), this);
  edRedirect = new QLineEdit(LocationOf(iDatabase->GetOverrideLocations(), iStorageID), this);
  edBackupLocation = new QLineEdit(LocationOf(iDatabase->GetBackupLocations(), iStorageID), this);
  edCacheLocation = new QLineEdit(LocationOf(iDatabase->GetCacheLocations(), iStorageID), this);
  for (QLineEdit* information : {edRedirect, edBackupLocation, edCacheLocation}) information->setEnabled(false);
  auto* location = new QHBoxLayout;
  location->addWidget(edDefaultLocation, 1);
  location->addWidget(btnSelectLocation);
  auto* form = new QFormLayout;
  form->addRow(Translate("Name:"), edName);
  form->addRow(Translate("Description:"), edDescription);
  form->addRow(Translate("Default location:"), location);
  form->addRow(Translate("Redirect to:"), edRedirect);
  form->addRow(Translate("Backup location:"), edBackupLocation);
  form->addRow(Translate("Cache location:"), edCacheLocation);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  btnOK = buttons->button(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &TAdminStoragesEditForm::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TAdminStoragesEditForm::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);

  // A connection without a permissions object counts as a user below administrator, so the four
  // controls are disabled then too. They still show their values.
  const Ref<IDBPermissions> permissions = iDatabase->GetPermissions();
  const bool admin = permissions && permissions->GetUserLevel() >= ulAdmin;
  for (QWidget* control : std::initializer_list<QWidget*>{edName, edDescription, edDefaultLocation, btnSelectLocation})
    control->setEnabled(admin);
  // Only the default location decides whether OK is enabled; name and description may be empty.
  // The direct call below is needed because the field got its first text before the signal was
  // connected, so no signal reported it.
  const auto updateOK = [this] { btnOK->setEnabled(!edDefaultLocation->text().isEmpty()); };
  connect(edDefaultLocation, &QLineEdit::textChanged, this, updateOK);
  updateOK();
  connect(btnSelectLocation, &QPushButton::clicked, this, [this] {
    const QString folder =
        QFileDialog::getExistingDirectory(this, Translate("Default location"), edDefaultLocation->text());
    // A cancelled folder dialog returns an empty path, and the location typed before must survive
    // that.
    if (folder.isEmpty()) return;
    // Setting the text sends textChanged, so OK is enabled here without a further call.
    edDefaultLocation->setText(QDir::toNativeSeparators(folder));
    // The last folder name becomes the name only while that field is empty: choosing
    // "D:/Audio/Jingles" suggests "Jingles", but a name already entered is kept.
    if (edName->text().isEmpty()) edName->setText(QDir(folder).dirName());
  });
}

// The values are stored before the base method closes the dialog, so a caller that sees it
// accepted finds them in the object. Cancel goes through reject and skips this.
void TAdminStoragesEditForm::accept() {
  fStorage->SetString(QStringLiteral("Name"), edName->text());
  fStorage->SetString(QStringLiteral("Description"), edDescription->text());
  fStorage->SetString(QStringLiteral("DefaultLocation"), edDefaultLocation->text());
  QDialog::accept();
}
