/*
 * Edits one user of the store together with his tokens for the scope. The constructor builds both
 * pages, then either prepares a new user or loads the stored one into fUser, which holds the
 * working copy until OK. Name, description, scope and permission text reach the store only through
 * btnOkClick, while adding and deleting tokens writes at once and Cancel does not undo it.
 * UpdateControls derives the enabled state of the buttons from the check box, the selection and
 * the handler, and runs after each change to one of these.
 */
#include "modules/REST/GUI/TSimpleAuthConfigUserForm.h"

#include "modules/REST/AuthPasswordHash.h"

#include "modules/REST/AuthRandom.h"
#include "modules/REST/TSimpleAuthManager.h"

#include "GUI/DialogButtons.h"
#include "GUI/MessageDialogs.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/Translate.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A time of the store (UTC as "yyyy-MM-dd hh:mm:ss") in the user's local short date and long time;
// empty for none.
QString AuthTimeText(const QString& iStored) {
  QDateTime time = QDateTime::fromString(iStored, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  if (!time.isValid()) return {};
  // fromString takes the digits as local time. This keeps the digits and marks them as UTC, so
  // that toLocalTime shifts them: a stored 12:00:00 shows as 13:00:00 where local time is one hour
  // ahead of UTC.
  time.setTimeSpec(Qt::UTC);
  return FormatDateTimePlain(QStringLiteral("ddddd ttt"), QDateTimeToDateTime(time.toLocalTime()));
}

// Each token row carries two keys: the ID, by which the store deletes it, and the stored digest,
// by which fIssuedTokens finds the readable token.
constexpr int kTokenIDRole = Qt::UserRole;
constexpr int kTokenDigestRole = Qt::UserRole + 1;

}  // namespace

TSimpleAuthConfigUserForm::TSimpleAuthConfigUserForm(QWidget* iOwner, int iID, TSimpleAuthManager& iManager)
    : QDialog(iOwner),
      pcMain(new QTabWidget(this)),
      tsGeneral(new QWidget(pcMain)),
      tsTokens(new QWidget(pcMain)),
      edLogin(new QLineEdit(tsGeneral)),
      edDescription(new QLineEdit(tsGeneral)),
      edPassword(new QLineEdit(tsGeneral)),
      edPassword2(new QLineEdit(tsGeneral)),
      btnGenerate(new QPushButton(Translate("Generate random"), tsGeneral)),
      cbAllowAccess(new QCheckBox(Translate("Allow user to access this service"), tsGeneral)),
      btnEditPermissions(new QPushButton(Translate("Edit Permissions..."), tsGeneral)),
      lvTokens(new QTreeWidget(tsTokens)),
      btnAddToken(new QPushButton(Translate("Add"), tsTokens)),
      btnDeleteToken(new QPushButton(Translate("Delete"), tsTokens)),
      acCopyToken(new QAction(Translate("Copy"), lvTokens)),
      fAdministration(iManager) {
  resize(420, 360);
  pcMain->setObjectName(QStringLiteral("pcMain"));
  BuildGeneralPage();
  BuildTokensPage();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pcMain);
  // OK goes through btnOkClick, which calls accept() only after the checks have passed and the
  // user is stored.
  AddOKCancelButtons(*this, *layout, [this] { btnOkClick(); });

  if (iID == 0) {
    setWindowTitle(Translate("Create User"));
    fUser.HasScope = true;
    btnGenerateClick();
    // Tokens are issued and loaded by user ID, and a new user gets his ID only from SaveUser on
    // OK, so the page stays hidden until he is opened again for editing.
    pcMain->setTabVisible(pcMain->indexOf(tsTokens), false);
  } else {
    setWindowTitle(Translate("Edit User"));
    fUser = fAdministration.LoadUser(iID);
    // Keeps what the store held when the dialog opened, because btnOkClick overwrites
    // fUser.HasScope. For a new user it stays false, so clearing the check box then asks nothing.
    fHeldScope = fUser.HasScope;
    edLogin->setText(fUser.Name);
    edDescription->setText(fUser.Description);
    LoadTokens();
  }
  cbAllowAccess->setChecked(fUser.HasScope);
  // Called explicitly because setChecked emits toggled only on a change; for a user without the
  // scope the box was unchecked already and no signal comes.
  UpdateControls();
}

TSimpleAuthConfigUserForm::~TSimpleAuthConfigUserForm() = default;

void TSimpleAuthConfigUserForm::BuildGeneralPage() {
  pcMain->addTab(tsGeneral, Translate("General"));
  edLogin->setObjectName(QStringLiteral("edLogin"));
  edDescription->setObjectName(QStringLiteral("edDescription"));
  edPassword->setObjectName(QStringLiteral("edPassword"));
  edPassword2->setObjectName(QStringLiteral("edPassword2"));
  btnGenerate->setObjectName(QStringLiteral("btnGenerate"));
  cbAllowAccess->setObjectName(QStringLiteral("cbAllowAccess"));
  btnEditPermissions->setObjectName(QStringLiteral("btnEditPermissions"));
  for (QLineEdit* password : {edPassword, edPassword2}) password->setEchoMode(QLineEdit::Password);
  // Typing hides a generated password again; the caret stays where the typing left it.
  connect(edPassword, &QLineEdit::textEdited, this, [this] { edPassword->setEchoMode(QLineEdit::Password); });
  connect(btnGenerate, &QPushButton::clicked, this, [this] { btnGenerateClick(); });
  connect(cbAllowAccess, &QCheckBox::toggled, this, [this] { UpdateControls(); });
  connect(btnEditPermissions, &QPushButton::clicked, this, [this] { btnEditPermissionsClick(); });

  auto* passwordRow = new QHBoxLayout;
  passwordRow->addWidget(edPassword);
  passwordRow->addWidget(btnGenerate);
  auto* fields = new QFormLayout;
  fields->addRow(Translate("Login:"), edLogin);
  fields->addRow(Translate("Description:"), edDescription);
  fields->addRow(Translate("Password:"), passwordRow);
  fields->addRow(Translate("Repeat password:"), edPassword2);
  auto* page = new QVBoxLayout(tsGeneral);
  page->addLayout(fields);
  page->addWidget(cbAllowAccess);
  page->addWidget(btnEditPermissions, 0, Qt::AlignLeft);
  page->addStretch();
}

void TSimpleAuthConfigUserForm::BuildTokensPage() {
  pcMain->addTab(tsTokens, Translate("Tokens"));
  lvTokens->setObjectName(QStringLiteral("lvTokens"));
  lvTokens->setHeaderLabels({Translate("Token"), Translate("Created"), Translate("Expires")});
  lvTokens->setRootIsDecorated(false);
  lvTokens->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // With this policy the tree's context menu consists of the actions added to it, so addAction is
  // all that Copy needs to appear there.
  lvTokens->setContextMenuPolicy(Qt::ActionsContextMenu);
  lvTokens->addAction(acCopyToken);
  btnAddToken->setObjectName(QStringLiteral("btnAddToken"));
  btnDeleteToken->setObjectName(QStringLiteral("btnDeleteToken"));
  acCopyToken->setObjectName(QStringLiteral("acCopyToken"));
  connect(lvTokens, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateControls(); });
  connect(btnAddToken, &QPushButton::clicked, this, [this] { btnAddTokenClick(); });
  connect(btnDeleteToken, &QPushButton::clicked, this, [this] { btnDeleteTokenClick(); });
  connect(acCopyToken, &QAction::triggered, this, [this] { acCopyTokenExecute(); });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnAddToken);
  buttons->addWidget(btnDeleteToken);
  buttons->addStretch();
  auto* page = new QVBoxLayout(tsTokens);
  page->addWidget(lvTokens);
  page->addLayout(buttons);
}

void TSimpleAuthConfigUserForm::SetOnEditPermissions(TEditPermissionsEvent iHandler) {
  fOnEditPermissions = std::move(iHandler);
  UpdateControls();
}

void TSimpleAuthConfigUserForm::UpdateControls() {
  // The constructor runs this before a handler can be set, so the button starts disabled;
  // SetOnEditPermissions calls it again.
  btnEditPermissions->setEnabled(cbAllowAccess->isChecked() && fOnEditPermissions);
  btnDeleteToken->setEnabled(!lvTokens->selectedItems().isEmpty());
  const QList<QTreeWidgetItem*> selected = lvTokens->selectedItems();
  // Copy takes the text of the first column, which is a real token only for rows issued in this
  // dialog. The other rows show a placeholder there, so the action is disabled for them and for a
  // selection of several rows.
  acCopyToken->setEnabled(selected.size() == 1 &&
                          fIssuedTokens.contains(selected.first()->data(0, kTokenDigestRole).toString()));
}

void TSimpleAuthConfigUserForm::LoadTokens() {
  lvTokens->clear();
  for (const TSimpleAuthAdministration::TTokenInfo& token : fAdministration.LoadTokens(fUser.ID)) {
    // token.Token is the stored digest, not the token itself. value() gives an empty string for a
    // digest not issued here, which selects the placeholder.
    const QString issued = fIssuedTokens.value(token.Token);
    auto* row =
        new QTreeWidgetItem(lvTokens, {issued.isEmpty() ? Translate("(shown only when issued)") : issued,
                                       AuthTimeText(token.Created), AuthTimeText(token.Expires)});
    row->setData(0, kTokenIDRole, token.ID);
    row->setData(0, kTokenDigestRole, token.Token);
  }
  UpdateControls();
}

void TSimpleAuthConfigUserForm::btnGenerateClick() {
  const QString password = GenerateToken(kAuthGeneratedPasswordLength);
  // setText does not emit textEdited, so the handler that masks the field again reacts to typing
  // only. The repeat field stays masked.
  edPassword->setText(password);
  edPassword2->setText(password);
  edPassword->setEchoMode(QLineEdit::Normal);
}

void TSimpleAuthConfigUserForm::btnEditPermissionsClick() {
  // The handler changes the working copy in place. The new text is stored with OK and lost with
  // Cancel.
  if (fOnEditPermissions) fOnEditPermissions(fUser.Permissions);
}

void TSimpleAuthConfigUserForm::btnAddTokenClick() {
  const QString token = fAdministration.AddToken(fUser.ID).AccessToken;
  // Inserted before LoadTokens, which looks the digest up; in the other order the new row would
  // show the placeholder.
  fIssuedTokens.insert(TokenDigest(token), token);
  LoadTokens();
}

void TSimpleAuthConfigUserForm::btnDeleteTokenClick() {
  const QList<QTreeWidgetItem*> selected = lvTokens->selectedItems();
  if (selected.isEmpty() ||
      !ConfirmYesNo(
          Translate("Delete selected tokens? This will lock out all clients using any of these tokens.")))
    return;
  // The selected rows must be read before LoadTokens, whose clear() deletes them.
  for (const QTreeWidgetItem* row : selected) fAdministration.DeleteToken(row->data(0, kTokenIDRole).toInt());
  LoadTokens();
}

void TSimpleAuthConfigUserForm::acCopyTokenExecute() {
  const QList<QTreeWidgetItem*> selected = lvTokens->selectedItems();
  if (selected.size() == 1) QApplication::clipboard()->setText(selected.first()->text(0));
}

void TSimpleAuthConfigUserForm::btnOkClick() {
  if (edLogin->text().isEmpty()) {
    ShowMessage(Translate("Login name must not be empty."));
    return;
  }
  // Only a new user needs a password. For an existing one the field starts empty and may stay so;
  // SaveUser then receives an empty text.
  if (fUser.ID == 0 && edPassword->text().isEmpty()) {
    ShowMessage(Translate("Password must not be empty."));
    return;
  }
  if (!edPassword->text().isEmpty() && edPassword->text() != edPassword2->text()) {
    ShowMessage(Translate("Passwords do not match."));
    return;
  }
  // Asks only when the stored user had the scope and is about to lose it. Answering No leaves
  // fUser and the store untouched.
  if (fHeldScope && !cbAllowAccess->isChecked() &&
      !ConfirmYesNo(Translate("Are you sure that you want to revoke the permission to use this service? This "
                              "will delete all active tokens and require the user to re-login later.")))
    return;
  fUser.Name = edLogin->text();
  fUser.Description = edDescription->text();
  fUser.HasScope = cbAllowAccess->isChecked();
  // The returned ID lets UserID() name a newly created user after the dialog closes. If SaveUser
  // raises, accept() is not reached and the dialog is not closed as accepted.
  fUser.ID = fAdministration.SaveUser(fUser, edPassword->text());
  accept();
}
