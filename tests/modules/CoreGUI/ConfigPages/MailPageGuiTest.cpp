/*
 * Works the SMTP settings page and sends real test mails to a local server process, then checks
 * the stored settings, the dialogs and the mails received. The server puts the mails into a folder
 * as JSON files, which MailCount() and LastMail() read. They pile up over the suite, so the tests
 * compare with a count taken beforehand. SinkPage() points the settings to the server, and
 * ClickSendTest() goes through the chain of confirmation, recipient box and result.
 */
#include "TConfigPageTest.h"
#include "ModalAnswer.h"

#include "modules/CoreGUI/ConfigPages/TSMTPConfigPageForm.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/OSUtils.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Net/TestServers.h"

#include <QComboBox>
#include <QFile>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

// The mail page of an instance whose mails go to the loopback SMTP sink of the mail client tests
// (plain port, STARTTLS port, SMTPS port), one sink for the suite.
class MailPageGui : public TConfigPageTest {
protected:
  // The folder comes first, because the server is given paths inside it when it starts.
  static void SetUpTestSuite() {
    fSinkFolder = std::make_unique<QTemporaryDir>();
    QDir(fSinkFolder->path()).mkpath("mail");
    fSink = std::make_unique<TServerProcess>();
    fSink->StartWithCertificate("smtp_server.py", fSinkFolder->path(), {fSinkFolder->filePath("mail")});
  }
  static void TearDownTestSuite() {
    // The server goes before its folder: QTemporaryDir deletes the folder when it is destroyed,
    // and a running server could still be using it.
    fSink.reset();
    fSinkFolder.reset();
  }
  void SetUp() override {
    TConfigPageTest::SetUp();
    // A port of 0 means that no server is listening. A fatal failure in SetUp keeps GoogleTest
    // from running the test body.
    ASSERT_NE(fSink->Port(), 0) << "no SMTP test server: the test cannot run without it";
  }

  static int MailCount() {
    return int(QDir(fSinkFolder->filePath("mail")).entryList({"*.json"}).size());
  }
  // Recipients, subject and body of the last mail the sink received.
  static QString LastMail() {
    QFile file(fSinkFolder->filePath(QStringLiteral("mail/mail-%1.json").arg(MailCount())));
    if (!file.open(QIODevice::ReadOnly)) return "<none>";
    const QJsonObject record = QJsonDocument::fromJson(file.readAll()).object();
    QStringList recipients, subject;
    for (const QJsonValue& recipient : record["rcpt_tos"].toArray()) recipients.append(recipient.toString());
    // A header is stored as a pair of name and value. All subjects are collected, so a doubled one
    // would show up in the result.
    for (const QJsonValue& header : record["headers"].toArray())
      if (header[0].toString() == "Subject") subject.append(header[1].toString());
    return recipients.join(',') + " | " + subject.join(',') + " | " + record["body"].toString().trimmed();
  }

  // A page for the sink's plain port; its default recipient is desk@radio.test.
  TSMTPConfigPageForm& SinkPage(const QString& iEncryption = "None") {
    // The port is asked from the running server, so the settings text is put together anew for
    // each test.
    Start({}, {{"Trevalon", ("[SMTP]\nHost=127.0.0.1\nPort=" + QString::number(fSink->Port()) +
                             "\nEncryption=" + iEncryption +
                             "\nSenderAddress=studio@radio.test\nDefaultRecipient=desk@radio.test\n")
                                .toUtf8()}});
    return Open<TSMTPConfigPageForm>(true);
  }

  // Clicks "Send test e-mail" and answers the confirmation; with Yes, the recipient box gets
  // iRecipient (OK) or is cancelled (iRecipient null). Returns what the box proposed and what the
  // last dialog said.
  struct TTestRun {
    // The markers stay when a dialog never appears, which an empty string could not tell apart
    // from an empty proposal.
    QString Proposed = "<not asked>";
    QString Result = "<nothing shown>";
  };
  TTestRun ClickSendTest(TSMTPConfigPageForm& ioPage, bool iConfirm, const QString& iRecipient) {
    TTestRun run;
    // The answers are nested: each step queues the answer to the next dialog before it closes its
    // own, since the next one opens while the click is still being handled.
    AnswerNextModal([&](QWidget* iConfirmation) {
      if (!iConfirm) return ClickButton(iConfirmation, "No");
      AnswerNextModal([&](QWidget* iInput) {
        auto* input = qobject_cast<QInputDialog*>(iInput);
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->windowTitle(), "Send test e-mail");
        EXPECT_EQ(input->labelText(), "Recipient:");
        run.Proposed = input->textValue();
        // Null and empty differ here: QString() cancels the box, while "" confirms it with an
        // empty text.
        if (iRecipient.isNull()) return input->reject();
        AnswerNextModal([&](QWidget* iResult) {
          run.Result = DialogText(iResult);
          ClickButton(iResult, "OK");
        });
        input->setTextValue(iRecipient);
        input->accept();
      });
      ClickButton(iConfirmation, "Yes");
    });
    // Returns only when the last dialog is closed, so run is complete and the references to it in
    // the answers were valid throughout.
    ioPage.btnSendTestEmail->click();
    return run;
  }

  // Static because GoogleTest calls SetUpTestSuite before any fixture object exists, and all tests
  // share what it creates.
  static std::unique_ptr<QTemporaryDir> fSinkFolder;
  static std::unique_ptr<TServerProcess> fSink;
};

std::unique_ptr<QTemporaryDir> MailPageGui::fSinkFolder;
std::unique_ptr<TServerProcess> MailPageGui::fSink;

TEST_F(MailPageGui, SettingsAreReadAndWrittenWithTheirDefaults) {
  // Encryption is stored in lower case, the password is encoded, SenderAddress is missing and Keep
  // is a key the page does not know. The expectations below cover each of these.
  Start({}, {{"Trevalon", "[SMTP]\nHost=mail.example\nPort=587\nEncryption=starttls\nUser=studio\n"
                          "Password=base64:czNjcmV0\nKeep=me\n"}});
  auto& page = Open<TSMTPConfigPageForm>(true);
  EXPECT_EQ(page.edHost->text(), "mail.example");
  EXPECT_EQ(page.edPort->text(), "587");
  EXPECT_EQ(page.cbEncryption->currentText(), "STARTTLS");
  EXPECT_EQ(page.edPassword->text(), "s3cret");
  EXPECT_EQ(page.edPassword->echoMode(), QLineEdit::Password);
  EXPECT_EQ(page.edSenderAddress->text(), "Trevalon@" + GetLocalComputerName());
  EXPECT_EQ(page.edDefaultRecipient->text(), "");
  EXPECT_EQ(page.cbEncryption->count(), 3);
  EXPECT_EQ(page.cbEncryption->itemText(0), "none");
  // Not a number, so the default port 25 is saved in its place.
  page.edPort->setText("abc");
  page.cbEncryption->setCurrentIndex(2);
  page.edPassword->setText("geheim");
  page.edDefaultRecipient->setText("desk@radio.test");
  SaveAll();
  // Known keys keep their place in the section, the unknown Keep line stays as it was, and keys
  // that were missing are added at the end.
  EXPECT_EQ(File("Trevalon").SectionLines("SMTP"),
            (QStringList{"Host=mail.example", "Port=25", "Encryption=SSL", "User=studio",
                         "Password=base64:Z2VoZWlt", "Keep=me", "SenderAddress=Trevalon@" + GetLocalComputerName(),
                         "DefaultRecipient=desk@radio.test"}));
}

TEST_F(MailPageGui, PortTextAndEncryptionKeysAsStored) {
  struct TCase {
    QString StoredEncryption;
    QString ShownEncryption;
    QString TypedPort;
    QString StoredPort;
  };
  // An empty or unknown encryption is shown as "none". Spaces around a port are ignored, but "12x"
  // counts as no number at all: it becomes 25, not 12.
  const TCase cases[] = {{"", "none", "abc", "25"},
                         {"SSL", "SSL", " 465 ", "465"},
                         {"Quantum", "none", "", "25"},
                         {"STARTTLS", "STARTTLS", "12x", "25"}};
  Start();
  IConfiguration& config = *fInstance->GetConfig();
  for (const TCase& c : cases) {
    // Changed in the running configuration, so the page has to be opened again in each round to
    // show the new value.
    config.WriteString("Trevalon", "SMTP", "Encryption", c.StoredEncryption);
    auto& page = Open<TSMTPConfigPageForm>(true);
    EXPECT_EQ(page.cbEncryption->currentText(), c.ShownEncryption) << c.StoredEncryption.toStdString();
    page.edPort->setText(c.TypedPort);
    SaveAll();
    EXPECT_EQ(Value(File("Trevalon"), "SMTP", "Port"), c.StoredPort) << c.TypedPort.toStdString();
  }
}

TEST_F(MailPageGui, TheTestMailGoesToTheRecipientTypedWhichTheNextTestProposes) {
  auto& page = SinkPage();
  // Only typed into the page and not saved, so it reaches the configuration only if the test mail
  // saves first.
  page.edSenderAddress->setText("desk-test@radio.test");
  const int before = MailCount();
  const TTestRun first = ClickSendTest(page, true, "chief@radio.test");
  EXPECT_EQ(first.Proposed, "desk@radio.test");
  EXPECT_EQ(first.Result, "Test e-mail sent successfully.");
  ASSERT_EQ(MailCount(), before + 1);
  EXPECT_EQ(LastMail(), "chief@radio.test | Test from Trevalon | Test");
  // The settings were saved before sending.
  EXPECT_EQ(fInstance->GetConfig()->ReadString("Trevalon", "SMTP", "SenderAddress", {}), "desk-test@radio.test");

  // An empty recipient sends to the default one.
  const TTestRun second = ClickSendTest(page, true, "");
  // The proposal is now the recipient typed last, while the stored default is still the other
  // address, as the mail below shows.
  EXPECT_EQ(second.Proposed, "chief@radio.test");
  ASSERT_EQ(MailCount(), before + 2);
  EXPECT_EQ(LastMail(), "desk@radio.test | Test from Trevalon | Test");
}

TEST_F(MailPageGui, ACancelledConfirmationWritesNothingAndACancelledRecipientSendsNothing) {
  auto& page = SinkPage();
  page.edHost->setText("changed.example");
  const int before = MailCount();
  const TTestRun refused = ClickSendTest(page, false, {});
  EXPECT_EQ(refused.Proposed, "<not asked>");
  // No ends the run before the settings are saved, so the typed host stays on the page only.
  EXPECT_EQ(fInstance->GetConfig()->ReadString("Trevalon", "SMTP", "Host", {}), "127.0.0.1");

  const TTestRun cancelled = ClickSendTest(page, true, QString());
  EXPECT_EQ(cancelled.Proposed, "desk@radio.test");
  EXPECT_EQ(cancelled.Result, "<nothing shown>");
  // The settings are saved between the confirmation and the recipient box, so cancelling the box
  // prevents the mail but not the saving.
  EXPECT_EQ(fInstance->GetConfig()->ReadString("Trevalon", "SMTP", "Host", {}), "changed.example");
  EXPECT_EQ(MailCount(), before);
}

TEST_F(MailPageGui, STARTTLSAgainstAServerWithoutItShowsTheClientsError) {
  auto& page = SinkPage("STARTTLS");
  QString clientError;
  try {
    // Sends directly with the same settings to obtain the client's own error text, so the test
    // does not depend on its wording.
    SendEmail(fInstance, {}, "direct", "direct");
  } catch (const std::exception& error) {
    clientError = QString::fromUtf8(error.what());
  }
  // Every string contains the empty string, so without a text here the comparison below would
  // prove nothing.
  ASSERT_FALSE(clientError.isEmpty());
  const int before = MailCount();
  const TTestRun run = ClickSendTest(page, true, "chief@radio.test");
  EXPECT_TRUE(run.Result.contains(clientError)) << run.Result.toStdString();
  EXPECT_FALSE(run.Result.contains("successfully"));
  EXPECT_EQ(MailCount(), before);
}
