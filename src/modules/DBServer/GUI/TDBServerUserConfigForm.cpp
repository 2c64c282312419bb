/*
 * Edits a database user on two pages. Login and description are linked to the object by property
 * name, while password and rights are handled by hand. DoLoad clones the user's rights and embeds
 * the dialog found for them. DoSave runs the base class first, then stores a typed password and
 * assigns the edited copy, so the user's own rights stay unchanged until a save.
 */
#include "modules/DBServer/GUI/TDBServerUserConfigForm.h"

#include "modules/DBServer/IDBServerUser.h"
#include "modules/REST/AuthRandom.h"

#include "DB/IDBPermissions.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/IConfigForm.h"
#include "GUI/Config/TabSheets.h"
#include "GUI/MessageDialogs.h"

#include "Classes/Base/Translate.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The range of "Generate random": always eight digits.
constexpr std::uint32_t kLowestRandomPassword = 10000000;
constexpr std::uint32_t kHighestRandomPassword = 99999999;

}  // namespace

const TConfigFormClass& TDBServerUserConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TDBServerUserConfigForm, TBaseConfigForm>(
      QStringLiteral("TDBServerUserConfigForm"), {SupportsObjectAttribute<IDBServerUser>()});
  return info;
}

TDBServerUserConfigForm::TDBServerUserConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                                 const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  setWindowTitle(Translate("Configure Database User"));
  pcMain = new QTabWidget(pnlMain);
  pcMain->setObjectName(QStringLiteral("pcMain"));
  (new QVBoxLayout(pnlMain))->addWidget(pcMain);
  tsGeneral = InsertSheet(*pcMain, 0, QStringLiteral("tsGeneral"), Translate("General"));
  tsPermissions = InsertSheet(*pcMain, 1, QStringLiteral("tsPermissions"), Translate("Permissions"));
  auto* permissions = new QVBoxLayout(tsPermissions);
  permissions->setContentsMargins(0, 0, 0, 0);

  edLogin = new QLineEdit(tsGeneral);
  edLogin->setObjectName(QStringLiteral("edLogin"));
  edPassword = new QLineEdit(tsGeneral);
  edPassword->setObjectName(QStringLiteral("edPassword"));
  btnGenerateRandom = new QPushButton(Translate("Generate random"), tsGeneral);
  btnGenerateRandom->setObjectName(QStringLiteral("btnGenerateRandom"));
  connect(btnGenerateRandom, &QPushButton::clicked, this, ShowingErrors([this] { btnGenerateRandomClick(); }));
  edDescription = new QLineEdit(tsGeneral);
  edDescription->setObjectName(QStringLiteral("edDescription"));
  auto* password = new QHBoxLayout;
  password->addWidget(edPassword);
  password->addWidget(btnGenerateRandom);
  auto* rows = new QFormLayout(tsGeneral);
  rows->addRow(Translate("Username:"), edLogin);
  rows->addRow(Translate("New Password:"), password);
  rows->addRow(Translate("Description:"), edDescription);

  // The password has no link: the object returns a digest, and linking it would show that digest
  // and hash it again on saving.
  LinkTo(edLogin, QStringLiteral("Login"));
  LinkTo(edDescription, QStringLiteral("Description"));
}

TDBServerUserConfigForm::~TDBServerUserConfigForm() = default;

void TDBServerUserConfigForm::btnGenerateRandomClick() {
  // The number is only put in the field, where the operator can read it and pass it on; DoSave
  // stores it.
  edPassword->setText(QString::number(GenerateRandomNumber(kLowestRandomPassword, kHighestRandomPassword)));
}

void TDBServerUserConfigForm::DoLoad() {
  TBaseConfigForm::DoLoad();
  edPassword->clear();
  const Ref<IDBServerUser> user = Supports<IDBServerUser>(Object());
  fPermissions = Supports<IDBPermissions>(user->GetPermissions()->Clone());
  // A repeated load must replace the embedded dialog, because the old one edits the previous copy.
  // The pointer is reset since no adapter may be found this time, and DoSave tests it.
  delete fPermissionsForm;
  fPermissionsForm = nullptr;
  // Without a dialog for the rights (a program without the database dialogs) the page stays empty.
  if (const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(Instance(), fPermissions)) {
    fPermissionsForm = adapter->CreateEmbeddedConfigForm(tsPermissions, Instance(), Data(), fPermissions);
    tsPermissions->layout()->addWidget(fPermissionsForm);
  }
}

void TDBServerUserConfigForm::DoSave() {
  TBaseConfigForm::DoSave();
  const Ref<IDBServerUser> user = Supports<IDBServerUser>(Object());
  // An empty field keeps the present password, so this dialog cannot set an empty one.
  if (!edPassword->text().isEmpty()) user->SetPassword(edPassword->text());
  if (fPermissionsForm) {
    // The embedded dialog first writes its controls into the copy, which is then assigned to the
    // user. In the reverse order the user would get the rights as they were before the edit.
    fPermissionsForm->Save();
    user->GetPermissions()->Assign(fPermissions);
  }
}
