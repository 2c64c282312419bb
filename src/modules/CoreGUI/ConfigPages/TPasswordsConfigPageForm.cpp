/*
 * Builds a configuration page with two masked password fields, one for the configuration and one
 * for the shutdown. FormCreate fills them through the configuration's ReadPassword and Save stores
 * them through WritePassword, both under the same category, section and keys, so the two methods
 * must change together. The constructor only creates and arranges the widgets and reads nothing,
 * so the fields stay empty until FormCreate has run.
 */
#include "modules/CoreGUI/ConfigPages/TPasswordsConfigPageForm.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QString kPasswordsCategory = QStringLiteral("passwords");
const QString kPasswordsSection = QStringLiteral("Passwords");

// The echo mode only masks the display: text() still returns the real characters, which Save
// relies on. The parent widget owns the field and deletes it.
QLineEdit* NewPasswordEdit(const char* iName, QWidget* iParent) {
  auto* edit = new QLineEdit(iParent);
  edit->setObjectName(QString::fromLatin1(iName));
  edit->setEchoMode(QLineEdit::Password);
  return edit;
}

}  // namespace

const TConfigPageFormClass& TPasswordsConfigPageForm::FormClassInfo() {
  // Built once, on the first call. The constructor hands the same object to the base class, so a
  // reference to it stays valid for the rest of the program.
  static const auto info = TConfigPageFormClass::Declare<TPasswordsConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TPasswordsConfigPageForm"), {ClassIDAttribute(QStringLiteral("PasswordsConfigPage"))});
  return info;
}

QString TPasswordsConfigPageForm::GetPath() {
  return Translate("Miscellaneous") + QLatin1Char('\\') + Translate("Passwords");
}

TPasswordsConfigPageForm::TPasswordsConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {
  auto* note = new QLabel(
      Translate("Note that passwords are stored with a very simple encryption and can easily be deactivated by "
                "deleting the passwords.ini config file. To improve the security of your installation, "
                "write-protect the passwords.ini file."),
      pnlMain);
  note->setObjectName(QStringLiteral("lblNote"));
  note->setWordWrap(true);
  auto* group = new QGroupBox(Translate("Passwords"), pnlMain);
  edConfigPassword = NewPasswordEdit("edConfigPassword", group);
  edShutdownPassword = NewPasswordEdit("edShutdownPassword", group);
  auto* form = new QFormLayout(group);
  form->addRow(Translate("Configuration password:"), edConfigPassword);
  form->addRow(Translate("Shutdown password:"), edShutdownPassword);
  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(note);
  layout->addWidget(group);
  layout->addStretch();
}

void TPasswordsConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  IConfiguration& config = *Instance()->GetConfig();
  edConfigPassword->setText(config.ReadPassword(kPasswordsCategory, kPasswordsSection, QStringLiteral("Config"), {}));
  edShutdownPassword->setText(
      config.ReadPassword(kPasswordsCategory, kPasswordsSection, QStringLiteral("Shutdown"), {}));
}

// Both passwords are written on each save, changed or not. A field the user has emptied therefore
// replaces the earlier password with an empty text.
void TPasswordsConfigPageForm::Save() {
  TBaseConfigPageForm::Save();
  IConfiguration& config = *Instance()->GetConfig();
  config.WritePassword(kPasswordsCategory, kPasswordsSection, QStringLiteral("Config"), edConfigPassword->text());
  config.WritePassword(kPasswordsCategory, kPasswordsSection, QStringLiteral("Shutdown"), edShutdownPassword->text());
}
