/*
 * Lets the user pick one of several databases and enter a login where the database is on a server.
 * The list rows follow the order of the vector passed in, so the selected row serves as its index.
 * Each row change runs DatabaseSelected, which adapts the two edits. The dialog itself does not
 * connect: the caller reads the getters after it was accepted.
 */
#include "DB/GUI/TDBLoginForm.h"

#include "DB/SQL/ILocalDBConnection.h"
#include "GUI/TPNGStore.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IDatabase.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

TDBLoginForm::TDBLoginForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, std::vector<Ref<IDatabase>> iDatabases)
    : QDialog(iOwner),
      lbDatabases(new QListWidget(this)),
      edUser(new QLineEdit(this)),
      edPassword(new QLineEdit(this)),
      fInstance(iInstance),
      fDatabases(std::move(iDatabases)) {
  setWindowTitle(QStringLiteral("Trevalon ") + Translate("Database Login"));
  auto* picture = new QLabel(this);
  picture->setFixedSize(80, 80);
  picture->setAlignment(Qt::AlignCenter);
  picture->setPixmap(QPixmap::fromImage(
      PNGStore().GetPNG(QStringLiteral("mainicon_02"), 32, false, false, false)->GetImage()));
  edPassword->setEchoMode(QLineEdit::Password);
  auto* login = new QFormLayout;
  login->addRow(Translate("User:"), edUser);
  login->addRow(Translate("Password:"), edPassword);
  auto* right = new QVBoxLayout;
  right->addWidget(lbDatabases, 1);
  right->addLayout(login);
  auto* top = new QHBoxLayout;
  top->addWidget(picture, 0, Qt::AlignTop);
  top->addLayout(right, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  btnOk = buttons->button(QDialogButtonBox::Ok);
  btnCancel = buttons->button(QDialogButtonBox::Cancel);
  btnOk->setText(Translate("OK"));
  btnCancel->setText(Translate("Cancel"));
  btnOk->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(buttons);
  // The layout pins the dialog to its size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  for (const Ref<IDatabase>& database : fDatabases) lbDatabases->addItem(database->GetCaption());
  lbDatabases->setCurrentRow(0);
  // The first row is selected before the signal is connected, so the edits are set up by this
  // direct call.
  DatabaseSelected();
  connect(lbDatabases, &QListWidget::currentRowChanged, this, &TDBLoginForm::DatabaseSelected);
  // A double click on a line accepts the dialog just as OK does, with the login texts as they
  // stand.
  connect(lbDatabases, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

int TDBLoginForm::GetSelectedIndex() const {
  // The row is -1 when no line is selected; callers must check that before they index their list
  // with it.
  return lbDatabases->currentRow();
}

QString TDBLoginForm::GetUser() const {
  return edUser->text();
}

QString TDBLoginForm::GetPassword() const {
  return edPassword->text();
}

void TDBLoginForm::DatabaseSelected() {
  const int index = GetSelectedIndex();
  // An index of -1 or one past the end gives a null server, which is then treated like a database
  // without a login: both edits are disabled.
  const Ref<IDBConnectionPro> server =
      index >= 0 && index < static_cast<int>(fDatabases.size())
          ? Supports<IDBConnectionPro>(fDatabases[static_cast<std::size_t>(index)])
          : Ref<IDBConnectionPro>();
  edUser->setEnabled(bool(server));
  edPassword->setEnabled(bool(server));
  if (!server) return;
  // This runs at each row change, so a login typed for one server is replaced as soon as another
  // server's line is selected.
  const bool askLogin = server->GetOptions().Contains(dboManagementLogin);
  edUser->setText(askLogin ? QString() : server->GetUser());
  edPassword->setText(askLogin ? QString() : server->GetPassword());
}
