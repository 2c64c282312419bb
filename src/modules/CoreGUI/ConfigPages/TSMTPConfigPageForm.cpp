/*
 * Edits the settings of the outgoing mail server and can send a test message with them. FormCreate
 * and SavePermanently move the values between the widgets and a TSMTPSettings record, which does
 * the reading and writing of the configuration. The test goes through SavePermanently first, then
 * asks for a recipient and calls SendEmail, so it tries out what has been stored and not merely
 * what is typed.
 */
#include "modules/CoreGUI/ConfigPages/TSMTPConfigPageForm.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/MessageDialogs.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Instance/InstanceTools.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit* NewMailEdit(const char* iName, QWidget* iParent) {
  auto* edit = new QLineEdit(iParent);
  edit->setObjectName(QString::fromLatin1(iName));
  return edit;
}

// Hands the new group's layout back through oForm. The constructor reuses one variable for its
// three groups, so the rows of a group must be added before the next group is created.
QGroupBox* NewMailGroup(const QString& iCaption, QWidget* iParent, QFormLayout*& oForm) {
  auto* group = new QGroupBox(iCaption, iParent);
  oForm = new QFormLayout(group);
  return group;
}

}  // namespace

const TConfigPageFormClass& TSMTPConfigPageForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TSMTPConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TSMTPConfigPageForm"),
      {ClassIDAttribute(QStringLiteral("SMTPConfigPage")), RuntimeConfigPageAttribute()});
  return info;
}

QString TSMTPConfigPageForm::GetPath() {
  return Translate("Miscellaneous") + QLatin1Char('\\') + Translate("E-Mail");
}

TSMTPConfigPageForm::TSMTPConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance),
      btnSendTestEmail(new QPushButton(Translate("Send test e-mail"), pnlMain)) {
  btnSendTestEmail->setObjectName(QStringLiteral("btnSendTestEmail"));
  QFormLayout* form = nullptr;
  QGroupBox* server = NewMailGroup(Translate("SMTP Server Settings"), pnlMain, form);
  edHost = NewMailEdit("edHost", server);
  edPort = NewMailEdit("edPort", server);
  cbEncryption = new QComboBox(server);
  cbEncryption->setObjectName(QStringLiteral("cbEncryption"));
  // The entries are added in ordinal order, so an entry's index equals the ordinal of its value.
  // FormCreate and SavePermanently convert between the two without a lookup; sorting or filtering
  // the list would break that.
  for (int value = 0; value < TEnum<TSMTPEncryption>::Count(); ++value)
    cbEncryption->addItem(TEnum<TSMTPEncryption>::ToCaption(TEnum<TSMTPEncryption>::FromOrd(value)));
  form->addRow(Translate("Host:"), edHost);
  form->addRow(Translate("Port:"), edPort);
  form->addRow(Translate("Encryption:"), cbEncryption);
  QGroupBox* authentication = NewMailGroup(Translate("Authentication"), pnlMain, form);
  edUser = NewMailEdit("edUser", authentication);
  edPassword = NewMailEdit("edPassword", authentication);
  edPassword->setEchoMode(QLineEdit::Password);
  form->addRow(Translate("User:"), edUser);
  form->addRow(Translate("Password:"), edPassword);
  QGroupBox* addresses = NewMailGroup(Translate("E-Mail Addresses"), pnlMain, form);
  edSenderAddress = NewMailEdit("edSenderAddress", addresses);
  edDefaultRecipient = NewMailEdit("edDefaultRecipient", addresses);
  form->addRow(Translate("Sender address:"), edSenderAddress);
  form->addRow(Translate("Default recipient:"), edDefaultRecipient);
  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(btnSendTestEmail, 0, Qt::AlignLeft);
  layout->addWidget(server);
  layout->addWidget(authentication);
  layout->addWidget(addresses);
  layout->addStretch();
  // SendTestEmail handles no errors itself, so the button runs it through ShowingErrors. Code that
  // calls it directly has to deal with them.
  connect(btnSendTestEmail, &QPushButton::clicked, this, ShowingErrors([this] { SendTestEmail(); }));
}

void TSMTPConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  const TSMTPSettings settings = TSMTPSettings::Read(*Instance()->GetConfig());
  edHost->setText(settings.Host);
  edPort->setText(QString::number(settings.Port));
  cbEncryption->setCurrentIndex(TEnum<TSMTPEncryption>::ToOrd(settings.Encryption));
  edUser->setText(settings.User);
  edPassword->setText(settings.Password);
  edSenderAddress->setText(settings.SenderAddress);
  edDefaultRecipient->setText(settings.DefaultRecipient);
}

void TSMTPConfigPageForm::SavePermanently() {
  TBaseConfigPageForm::SavePermanently();
  // Starts from the record's defaults and not from the stored settings. A field added to the
  // record but not set below would be saved with its default.
  TSMTPSettings settings;
  settings.Host = edHost->text();
  bool isNumber = false;
  // Surrounding blanks are ignored, so " 587 " gives 587. With an empty or non-numeric text the
  // port keeps the record's default, and that replaces the port stored before.
  const int port = edPort->text().trimmed().toInt(&isNumber);
  if (isNumber) settings.Port = port;
  settings.Encryption = TEnum<TSMTPEncryption>::FromOrd(cbEncryption->currentIndex());
  settings.User = edUser->text();
  settings.Password = edPassword->text();
  settings.SenderAddress = edSenderAddress->text();
  settings.DefaultRecipient = edDefaultRecipient->text();
  settings.Write(*Instance()->GetConfig());
}

void TSMTPConfigPageForm::SendTestEmail() {
  // Declining ends the method before anything is saved or sent.
  if (!ConfirmYesNo(Translate("Configuration will be saved before sending the test e-mail. Continue?"), true)) return;
  SavePermanently();
  // The default recipient is taken from the field just saved. It is only a first suggestion: once
  // a recipient has been confirmed, later changes of the default no longer affect the dialog.
  if (fTestRecipient.isEmpty()) fTestRecipient = edDefaultRecipient->text();
  bool confirmed = false;
  const QString recipient = QInputDialog::getText(this, Translate("Send test e-mail"), Translate("Recipient:"),
                                                  QLineEdit::Normal, fTestRecipient, &confirmed);
  // Cancelling here drops the message only; the settings have already been saved.
  if (!confirmed) return;
  // Remembered before sending, so that after a failed attempt the dialog offers the same address
  // again.
  fTestRecipient = recipient;
  SendEmail(Instance(), recipient, QStringLiteral("Test from Trevalon"), QStringLiteral("Test"));
  // Reached only when SendEmail has returned normally; an error it raises leaves the method before
  // this message.
  ShowMessage(Translate("Test e-mail sent successfully."));
}
