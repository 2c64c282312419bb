/*
 * Lists the users of the store in a tree and runs reload, create, edit and delete from the
 * toolbar. Each row carries its user's ID, and the actions find their user through the current
 * row, with 0 standing for no row. Changes go to the store first, here or in the user dialog, and
 * the list is then built anew from it, so the rows are never patched by hand.
 */
#include "modules/REST/GUI/TSimpleAuthConfigForm.h"

#include "GUI/MessageDialogs.h"

#include "Classes/Base/Translate.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPalette>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kUserIDRole = Qt::UserRole;

QAction* NewUserManagementAction(const QString& iText, const char* iName, QWidget* iParent) {
  auto* action = new QAction(iText, iParent);
  action->setObjectName(QString::fromLatin1(iName));
  return action;
}

}  // namespace

TSimpleAuthConfigForm::TSimpleAuthConfigForm(QWidget* iOwner, TSimpleAuthManager& iManager)
    : QDialog(iOwner),
      tbToolbar(new QToolBar(this)),
      acReload(NewUserManagementAction(Translate("Reload"), "acReload", this)),
      acNew(NewUserManagementAction(Translate("New"), "acNew", this)),
      acEdit(NewUserManagementAction(Translate("Edit"), "acEdit", this)),
      acDelete(NewUserManagementAction(Translate("Delete"), "acDelete", this)),
      lvUsers(new QTreeWidget(this)),
      fManager(iManager),
      fAdministration(iManager) {
  setWindowTitle(Translate("User Management"));
  resize(520, 380);
  tbToolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (QAction* action : {acReload, acNew, acEdit, acDelete}) tbToolbar->addAction(action);
  connect(acReload, &QAction::triggered, this, [this] { acReloadExecute(); });
  connect(acNew, &QAction::triggered, this, [this] { acNewExecute(); });
  connect(acEdit, &QAction::triggered, this, [this] { acEditExecute(); });
  connect(acDelete, &QAction::triggered, this, [this] { acDeleteExecute(); });

  lvUsers->setObjectName(QStringLiteral("lvUsers"));
  lvUsers->setHeaderLabels({Translate("Name"), Translate("Description"), Translate("Permissions")});
  lvUsers->setRootIsDecorated(false);
  connect(lvUsers, &QTreeWidget::currentItemChanged, this, [this] { UpdateActions(); });
  connect(lvUsers, &QTreeWidget::itemDoubleClicked, this, [this] { acEditExecute(); });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tbToolbar);
  layout->addWidget(lvUsers);
  layout->addWidget(buttons);
  // Comes last because it fills the finished tree and sets the enabled state of Edit and Delete
  // for the first time.
  acReloadExecute();
}

TSimpleAuthConfigForm::~TSimpleAuthConfigForm() = default;

int TSimpleAuthConfigForm::FocusedUserID() const {
  const QTreeWidgetItem* row = lvUsers->currentItem();
  return row ? row->data(0, kUserIDRole).toInt() : 0;
}

void TSimpleAuthConfigForm::UpdateActions() {
  const bool focused = lvUsers->currentItem() != nullptr;
  acEdit->setEnabled(focused);
  acDelete->setEnabled(focused);
}

void TSimpleAuthConfigForm::acReloadExecute() {
  // Read before clear(), which deletes the rows and the current item with them. The user is found
  // again by ID, so the focus survives a change of name or order.
  const int focused = FocusedUserID();
  lvUsers->clear();
  QFont withoutScope = lvUsers->font();
  withoutScope.setItalic(true);
  const QBrush greyText = QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
  for (const TSimpleAuthAdministration::TUserInfo& user : fAdministration.LoadUsers()) {
    auto* row = new QTreeWidgetItem(lvUsers, {user.Name, user.Description, user.Permissions});
    row->setData(0, kUserIDRole, user.ID);
    // A user without the scope still gets a full row that can be edited or deleted; only the look
    // differs, and it is set on each column separately.
    if (!user.HasScope)
      for (int column = 0; column < row->columnCount(); ++column) {
        row->setFont(column, withoutScope);
        row->setForeground(column, greyText);
      }
    if (user.ID == focused) {
      lvUsers->setCurrentItem(row);
      lvUsers->scrollToItem(row);
    }
  }
  // Needed also when the focused user is gone: no row is made current then, and Edit and Delete
  // must end up disabled.
  UpdateActions();
}

void TSimpleAuthConfigForm::EditUser(int iID) {
  TSimpleAuthConfigUserForm form(this, iID, fManager);
  // The handler is handed over each time a dialog opens, so SetOnEditPermissions on this form
  // affects only user dialogs opened after it.
  form.SetOnEditPermissions(fOnEditPermissions);
  if (form.exec() != QDialog::Accepted) return;
  acReloadExecute();
}

void TSimpleAuthConfigForm::acNewExecute() {
  EditUser(0);
}

void TSimpleAuthConfigForm::acEditExecute() {
  // A double click arrives here without passing the disabled action, so the ID is checked again; 0
  // would open the dialog for a new user.
  if (const int id = FocusedUserID()) EditUser(id);
}

void TSimpleAuthConfigForm::acDeleteExecute() {
  const int id = FocusedUserID();
  // The ID is tested first, so without a focused row no question appears.
  if (id == 0 || !ConfirmYesNo(Translate("Are you sure that you want to delete this user?"))) return;
  fAdministration.DeleteUser(id);
  acReloadExecute();
}
