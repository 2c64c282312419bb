/*
 * Builds the client's dialog in code and moves the settings between its widgets and the remote.
 * Loading fills the table and the boxes; adding and deleting then change only the table, so the
 * remote keeps its old state until saving writes the widgets back. Rows from loading and from the
 * Add button go through the same helper. A command edit still open in a cell has to be ended
 * before rows are removed or read.
 */
#include "modules/WMClient/GUI/TWMClientRemoteConfigForm.h"

#include "modules/WMClient/IWMClientRemote.h"

#include "Classes/Remotes/GUI/RemoteCommandTable.h"
#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <QVBoxLayout>

namespace {

// Column 0 holds the input name; creating, filling and saving the table all rely on this index for
// the command beside it.
constexpr int kCommandColumn = 1;

// The edit belongs to iParent, which deletes it with its other children, so callers keep the
// pointer without owning it.
QLineEdit* AddEdit(QFormLayout* iLayout, QWidget* iParent, const QString& iLabel, const QString& iName) {
  auto* edit = new QLineEdit(iParent);
  edit->setObjectName(iName);
  iLayout->addRow(iLabel, edit);
  return edit;
}

}  // namespace

const TConfigFormClass& TWMClientRemoteConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TWMClientRemoteConfigForm, TBaseConfigForm>(
      QStringLiteral("TWMClientRemoteConfigForm"), {SupportsObjectAttribute<IWMClientRemote>()});
  return info;
}

TWMClientRemoteConfigForm::TWMClientRemoteConfigForm(QWidget* iOwner, void* iData,
                                                     const Ref<IInterface>& iObject,
                                                     const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  setWindowTitle(Translate("WMClient Configuration"));
  pcMain = new QTabWidget(pnlMain);
  pcMain->setObjectName(QStringLiteral("pcMain"));
  (new QVBoxLayout(pnlMain))->addWidget(pcMain);

  auto* tsMessages = new QWidget(pcMain);
  pcMain->addTab(tsMessages, Translate("Messages"));
  auto* gbMessages = new QGroupBox(Translate("Messages"), tsMessages);
  // The table starts with 0 rows, so every row comes from AppendRow, which has to supply the
  // command cell itself.
  lvMessages = CreateCommandTable(gbMessages, Instance(), 0, {Translate("Message"), Translate("Command")},
                                  {kCommandColumn});
  lvMessages->setObjectName(QStringLiteral("lvMessages"));
  btnDelete = new QPushButton(Translate("Delete"), gbMessages);
  btnDelete->setObjectName(QStringLiteral("btnDelete"));
  auto* messagesLayout = new QVBoxLayout(gbMessages);
  messagesLayout->addWidget(lvMessages);
  messagesLayout->addWidget(btnDelete, 0, Qt::AlignRight);
  auto* gbAdd = new QGroupBox(Translate("Add Message"), tsMessages);
  auto* addLayout = new QFormLayout(gbAdd);
  edInput = AddEdit(addLayout, gbAdd, Translate("Input:"), QStringLiteral("edInput"));
  edValue = AddEdit(addLayout, gbAdd, Translate("Value:"), QStringLiteral("edValue"));
  btnAdd = new QPushButton(Translate("Add"), gbAdd);
  btnAdd->setObjectName(QStringLiteral("btnAdd"));
  addLayout->addRow(QString(), btnAdd);
  auto* tabLayout = new QVBoxLayout(tsMessages);
  tabLayout->addWidget(gbMessages, 1);
  tabLayout->addWidget(gbAdd);

  auto* tsSettings = new QWidget(pcMain);
  pcMain->addTab(tsSettings, Translate("Settings"));
  auto* gbWindow = new QGroupBox(Translate("Server Window Name"), tsSettings);
  edWindowName =
      AddEdit(new QFormLayout(gbWindow), gbWindow, Translate("Window name:"), QStringLiteral("edWindowName"));
  auto* gbNames = new QGroupBox(Translate("Window Message Names"), tsSettings);
  auto* namesLayout = new QFormLayout(gbNames);
  edRegister = AddEdit(namesLayout, gbNames, Translate("Register:"), QStringLiteral("edRegister"));
  edUnregister = AddEdit(namesLayout, gbNames, Translate("Unregister:"), QStringLiteral("edUnregister"));
  edSetOutput = AddEdit(namesLayout, gbNames, Translate("Set output:"), QStringLiteral("edSetOutput"));
  auto* settingsLayout = new QVBoxLayout(tsSettings);
  settingsLayout->addWidget(gbWindow);
  settingsLayout->addWidget(gbNames);
  settingsLayout->addStretch();

  // Either box can make the pair incomplete, so both run the same check on every change of text.
  QObject::connect(edInput, &QLineEdit::textChanged, this, [this] { UpdateAddButton(); });
  QObject::connect(edValue, &QLineEdit::textChanged, this, [this] { UpdateAddButton(); });
  QObject::connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
  QObject::connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
  // Both boxes are still empty and no change has been signalled yet, so this call is what disables
  // the button at first.
  UpdateAddButton();
}

void TWMClientRemoteConfigForm::UpdateAddButton() {
  btnAdd->setEnabled(!edInput->text().isEmpty() && !edValue->text().isEmpty());
}

void TWMClientRemoteConfigForm::AppendRow(const QString& iName, const QString& iCommand) {
  // The old row count is the index of the new last row: with 3 rows present, the new one is
  // inserted at 3.
  const int row = lvMessages->rowCount();
  lvMessages->insertRow(row);
  SetFixedCell(lvMessages, row, 0, iName);
  // The table made command cells only for the rows it was created with.
  lvMessages->setItem(row, kCommandColumn, new QTableWidgetItem());
  // Needs the item set just above, since the text goes into an existing cell.
  SetCommandCell(lvMessages, row, kCommandColumn, iCommand);
}

void TWMClientRemoteConfigForm::btnAddClick() {
  // This method is public and can be called without a click; the test keeps half-filled names such
  // as "5_" out of the table.
  if (!btnAdd->isEnabled()) return;
  // Input 3 with value 1 gives "3_1", the form in which the remote looks up an arriving event.
  const QString name = FormatText(QStringLiteral("%s_%s"), {edInput->text(), edValue->text()});
  // The name is the key of an entry, so a second row with it is refused: the existing row is
  // selected and its command stays as it was.
  for (int row = 0; row < lvMessages->rowCount(); ++row)
    if (lvMessages->item(row, 0) && lvMessages->item(row, 0)->text() == name) {
      lvMessages->selectRow(row);
      return;
    }
  // The new row has no command yet; if none is entered, saving leaves the row out.
  AppendRow(name, QString());
  lvMessages->selectRow(lvMessages->rowCount() - 1);
}

void TWMClientRemoteConfigForm::btnDeleteClick() {
  // Noted before the open edit ends, so the row removed is the one that was current on entry. It
  // is -1 when there is none, and then nothing is removed.
  const int row = lvMessages->currentRow();
  EndCommandEdit(lvMessages);
  if (row >= 0) lvMessages->removeRow(row);
}

void TWMClientRemoteConfigForm::DoLoad() {
  TBaseConfigForm::DoLoad();
  const Ref<IWMClientRemote> remote = Supports<IWMClientRemote>(Object());
  if (!remote) return;
  // Dropping the old rows first makes a repeated load replace the table instead of appending to
  // it.
  lvMessages->setRowCount(0);
  const Ref<IStrings> messages = remote->GetMessages();
  for (int i = 0; i < messages->GetCount(); ++i)
    AppendRow(messages->GetName(i), messages->GetValueFromIndex(i));
  edWindowName->setText(remote->GetWindowName());
  edRegister->setText(remote->GetRegisterMessage());
  edUnregister->setText(remote->GetUnregisterMessage());
  edSetOutput->setText(remote->GetSetOutputMessage());
}

void TWMClientRemoteConfigForm::DoSave() {
  // Comes before the rows are read below, so that no cell is still being edited at that point.
  EndCommandEdit(lvMessages);
  TBaseConfigForm::DoSave();
  const Ref<IWMClientRemote> remote = Supports<IWMClientRemote>(Object());
  if (!remote) return;
  // This is the remote's own list, not a copy. Clearing and refilling it is how rows deleted in
  // the dialog disappear from the remote.
  const Ref<IStrings> messages = remote->GetMessages();
  messages->Clear();
  // A row without a command is no entry, as loading an empty command removes one.
  for (int row = 0; row < lvMessages->rowCount(); ++row)
    if (const QString command = CommandCell(lvMessages, row, kCommandColumn); !command.isEmpty())
      messages->AddValue(lvMessages->item(row, 0)->text(), command);
  remote->SetWindowName(edWindowName->text());
  remote->SetRegisterMessage(edRegister->text());
  remote->SetUnregisterMessage(edUnregister->text());
  remote->SetSetOutputMessage(edSetOutput->text());
}
