#include "modules/CoreGUI/ConfigPages/TSMTPConfigPageForm.h"

#include "modules/CoreGUI/ConfigPages/ShowingErrors.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/MessageDialogs.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/OSUtils.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Instance/InstanceConfigKeys.h"
#include "Classes/Instance/InstanceTools.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kSMTPSection = QStringLiteral("SMTP");
constexpr int kDefaultPort = 25;

QLineEdit* NewMailEdit(const char* iName, QWidget* iParent) {
  auto* edit = new QLineEdit(iParent);
  edit->setObjectName(QString::fromLatin1(iName));
  return edit;
}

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
  connect(btnSendTestEmail, &QPushButton::clicked, this, ShowingErrors([this] { SendTestEmail(); }));
}

void TSMTPConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  IConfiguration& config = *Instance()->GetConfig();
  const auto read = [&](const char* iKey, const QString& iDefault = {}) {
    return config.ReadString(kInstanceCategory, kSMTPSection, QLatin1String(iKey), iDefault);
  };
  edHost->setText(read("Host"));
  edPort->setText(QString::number(config.ReadInteger(kInstanceCategory, kSMTPSection, QStringLiteral("Port"), kDefaultPort)));
  cbEncryption->setCurrentIndex(TEnum<TSMTPEncryption>::ToOrd(TEnum<TSMTPEncryption>::FromKey(read("Encryption"), encNone)));
  edUser->setText(read("User"));
  edPassword->setText(config.ReadPassword(kInstanceCategory, kSMTPSection, QStringLiteral("Password"), {}));
  edSenderAddress->setText(read("SenderAddress", QStringLiteral("Trevalon@") + GetLocalComputerName()));
  edDefaultRecipient->setText(read("DefaultRecipient"));
}

void TSMTPConfigPageForm::SavePermanently() {
  TBaseConfigPageForm::SavePermanently();
  IConfiguration& config = *Instance()->GetConfig();
  const auto write = [&](const char* iKey, const QString& iValue) {
    config.WriteString(kInstanceCategory, kSMTPSection, QLatin1String(iKey), iValue);
  };
  bool isNumber = false;
  const int port = edPort->text().trimmed().toInt(&isNumber);
  write("Host", edHost->text());
  config.WriteInteger(kInstanceCategory, kSMTPSection, QStringLiteral("Port"), isNumber ? port : kDefaultPort);
  write("Encryption", TEnum<TSMTPEncryption>::ToKey(TEnum<TSMTPEncryption>::FromOrd(cbEncryption->currentIndex())));
  write("User", edUser->text());
  config.WritePassword(kInstanceCategory, kSMTPSection, QStringLiteral("Password"), edPassword->text());
  write("SenderAddress", edSenderAddress->text());
  write("DefaultRecipient", edDefaultRecipient->text());
}

void TSMTPConfigPageForm::SendTestEmail() {
  if (!ConfirmYesNo(Translate("Configuration will be saved before sending the test e-mail. Continue?"), true)) return;
  SavePermanently();
  if (fTestRecipient.isEmpty()) fTestRecipient = edDefaultRecipient->text();
  bool confirmed = false;
  const QString recipient = QInputDialog::getText(this, Translate("Send test e-mail"), Translate("Recipient:"),
                                                  QLineEdit::Normal, fTestRecipient, &confirmed);
  if (!confirmed) return;
  fTestRecipient = recipient;
  SendEmail(Instance(), recipient, QStringLiteral("Test from Trevalon"), QStringLiteral("Test"));
  ShowMessage(Translate("Test e-mail sent successfully."));
}
