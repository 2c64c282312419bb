#include "Classes/Net/ENetError.h"
#include "Classes/Net/TSSLEmail.h"

#include "TestServers.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <curl/curl.h>

namespace {

// What the sink received of one mail.
struct TReceivedMail {
  QJsonObject Record;

  QStringList Header(const QString& iName) const {
    QStringList values;
    for (const QJsonValue& header : Record[QStringLiteral("headers")].toArray())
      if (header[0].toString().compare(iName, Qt::CaseInsensitive) == 0) values.append(header[1].toString());
    return values;
  }
  // The body's lines joined by "\n", whatever line ends the transfer encoding kept.
  QString Body() const {
    QString body = Record[QStringLiteral("body")].toString();
    body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    while (body.endsWith(QLatin1Char('\n'))) body.chop(1);
    return body;
  }
  QStringList Recipients() const {
    QStringList recipients;
    for (const QJsonValue& recipient : Record[QStringLiteral("rcpt_tos")].toArray())
      recipients.append(recipient.toString());
    return recipients;
  }
};

// An SMTP sink with a plain, a STARTTLS and an SMTPS port, with a self-signed certificate.
class SMTPIntegration : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    fFolder = new QTemporaryDir;
    fServer = new TServerProcess;
    QDir(fFolder->path()).mkpath(QStringLiteral("mail"));
    fServer->StartWithCertificate(QStringLiteral("smtp_server.py"), fFolder->path(),
                                  {fFolder->filePath(QStringLiteral("mail"))});
  }
  static void TearDownTestSuite() {
    delete fServer;
    delete fFolder;
  }
  void SetUp() override {
    ASSERT_NE(fServer->Port(), 0) << "no SMTP test server: the test cannot run without it";
  }

  enum TSinkPort : int { spPlain, spStartTLS, spSMTPS };

  // A mail from the station to two recipients, one copy and one blind copy, in the given mode.
  static TSSLEmail Mail(TSinkPort iPort, bool iSSLConnection, bool iRequireTLS) {
    TSSLEmail mail(QStringLiteral("127.0.0.1"), fServer->Port(iPort), {}, {});
    mail.edSSLConnection = iSSLConnection;
    mail.edRequireTLS = iRequireTLS;
    mail.edVerifyPeer = false;
    mail.edSenderName = QStringLiteral("Studio Zwei");
    mail.edSenderEmail = QStringLiteral("studio@radio.test");
    mail.edToEmail = QStringLiteral("news@radio.test, Desk <desk@radio.test>");
    mail.edCCEmail = QStringLiteral("chief@radio.test");
    mail.edBCCEmail = QStringLiteral("archive@radio.test");
    mail.edSubject = QStringLiteral("Playlist report");
    mail.edBody = {QStringLiteral("First line"), QStringLiteral("."), QStringLiteral(".leading dot")};
    return mail;
  }

  static int MailCount() {
    return static_cast<int>(
        QDir(fFolder->filePath(QStringLiteral("mail"))).entryList({QStringLiteral("*.json")}).size());
  }
  static TReceivedMail LastMail() {
    QFile file(fFolder->filePath(QStringLiteral("mail/mail-%1.json").arg(MailCount())));
    return {file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                           : QJsonObject()};
  }

  static QTemporaryDir* fFolder;
  static TServerProcess* fServer;
};

QTemporaryDir* SMTPIntegration::fFolder = nullptr;
TServerProcess* SMTPIntegration::fServer = nullptr;

TEST_F(SMTPIntegration, MailArrivesInEveryEncryptionMode) {
  struct TCase {
    const char* Name;
    TSinkPort Port;
    bool SSLConnection;
    bool RequireTLS;
    bool Encrypted;
  };
  const TCase cases[] = {
      {"None", spPlain, false, false, false},
      {"STARTTLS", spStartTLS, true, true, true},
      {"SSL", spSMTPS, true, false, true},
  };
  for (const auto& c : cases) {
    const int before = MailCount();
    Mail(c.Port, c.SSLConnection, c.RequireTLS).SendEmail();
    ASSERT_EQ(MailCount(), before + 1) << c.Name;
    const TReceivedMail mail = LastMail();
    EXPECT_EQ(mail.Record[QStringLiteral("tls")].toBool(), c.Encrypted) << c.Name;
    EXPECT_TRUE(mail.Record[QStringLiteral("login")].isNull()) << c.Name;
    EXPECT_EQ(mail.Record[QStringLiteral("mail_from")].toString(), QStringLiteral("studio@radio.test"));
    EXPECT_EQ(mail.Recipients(),
              (QStringList{QStringLiteral("news@radio.test"), QStringLiteral("desk@radio.test"),
                           QStringLiteral("chief@radio.test"), QStringLiteral("archive@radio.test")}));
    EXPECT_EQ(mail.Header(QStringLiteral("From")),
              QStringList{QStringLiteral("Studio Zwei <studio@radio.test>")});
    EXPECT_EQ(mail.Header(QStringLiteral("Reply-To")), QStringList{QStringLiteral("studio@radio.test")});
    EXPECT_EQ(mail.Header(QStringLiteral("To")),
              QStringList{QStringLiteral("news@radio.test, Desk <desk@radio.test>")});
    EXPECT_EQ(mail.Header(QStringLiteral("Cc")), QStringList{QStringLiteral("chief@radio.test")});
    EXPECT_TRUE(mail.Header(QStringLiteral("Bcc")).isEmpty());
    EXPECT_EQ(mail.Header(QStringLiteral("Subject")), QStringList{QStringLiteral("Playlist report")});
    EXPECT_EQ(mail.Body(), QStringLiteral("First line\n.\n.leading dot")) << c.Name;
  }
}

TEST_F(SMTPIntegration, CredentialsAuthenticateAndWrongOnesFail) {
  TSSLEmail mail = Mail(spPlain, false, false);
  mail.edUserName = QStringLiteral("alice");
  mail.edPassword = QStringLiteral("s3cret");
  mail.SendEmail();
  EXPECT_EQ(LastMail().Record[QStringLiteral("login")].toString(), QStringLiteral("alice"));

  mail.edPassword = QStringLiteral("wrong-pw");
  const int before = MailCount();
  try {
    mail.SendEmail();
    ADD_FAILURE() << "sent with a wrong password";
  } catch (const ENetError& e) {
    EXPECT_EQ(e.CurlCode(), CURLE_LOGIN_DENIED) << qPrintable(e.Message());
    EXPECT_FALSE(e.Message().contains(QLatin1String("wrong-pw")));
  }
  EXPECT_EQ(MailCount(), before);
}

TEST_F(SMTPIntegration, TLSFailuresSendNothing) {
  struct TCase {
    const char* Name;
    TSinkPort Port;
    bool RequireTLS;
    bool VerifyPeer;
  };
  const TCase cases[] = {
      {"self-signed certificate, verified", spStartTLS, true, true},
      {"self-signed certificate on SMTPS, verified", spSMTPS, false, true},
      {"STARTTLS required, server without it", spPlain, true, false},
  };
  for (const auto& c : cases) {
    TSSLEmail mail = Mail(c.Port, true, c.RequireTLS);
    mail.edVerifyPeer = c.VerifyPeer;
    const int before = MailCount();
    EXPECT_THROW(mail.SendEmail(), ENetError) << c.Name;
    EXPECT_EQ(MailCount(), before) << c.Name;
  }
}

TEST_F(SMTPIntegration, TextsSurviveAsWritten) {
  TSSLEmail mail = Mail(spPlain, false, false);
  mail.edSenderName = QStringLiteral("Studio Zürich");
  mail.edSubject = QStringLiteral("Grüße\r\nBcc: intruder@evil.test");
  mail.edBody = {QStringLiteral("Überraschung – €"), QStringLiteral("zweite Zeile")};
  mail.edPriority = mpHighest;
  mail.SendEmail();
  const TReceivedMail received = LastMail();
  EXPECT_EQ(received.Header(QStringLiteral("Subject")),
            QStringList{QStringLiteral("Grüße  Bcc: intruder@evil.test")});
  EXPECT_TRUE(received.Header(QStringLiteral("Bcc")).isEmpty());
  EXPECT_FALSE(received.Recipients().contains(QStringLiteral("intruder@evil.test")));
  EXPECT_EQ(received.Header(QStringLiteral("From")),
            QStringList{QStringLiteral("Studio Zürich <studio@radio.test>")});
  EXPECT_EQ(received.Header(QStringLiteral("X-Priority")), QStringList{QStringLiteral("1 (Highest)")});
  EXPECT_EQ(received.Body(), QStringLiteral("Überraschung – €\nzweite Zeile"));
}

TEST(SSLEmailTest, DefaultsAndPortRange) {
  const TSSLEmail mail;
  EXPECT_TRUE(mail.edSSLConnection);
  EXPECT_FALSE(mail.edRequireTLS);
  EXPECT_TRUE(mail.edVerifyPeer);
  EXPECT_EQ(mail.edPriority, mpNormal);
  EXPECT_FALSE(mail.BuildMessage().contains("X-Priority"));

  TSSLEmail outOfRange(QStringLiteral("127.0.0.1"), 70000, {}, {});
  outOfRange.edToEmail = QStringLiteral("a@b.test");
  EXPECT_THROW(outOfRange.SendEmail(), ENetError);
}

}  // namespace
