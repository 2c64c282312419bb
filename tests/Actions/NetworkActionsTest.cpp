/*
 * Runs the download and e-mail actions against test servers on the local machine and checks what
 * arrives. The download fixture starts an HTTP server for each test and builds its actions through
 * one helper, while the FTP and SMTP tests start a server of their own. Downloads are compared
 * byte for byte with known content, failures mostly by their message. The e-mail test writes the
 * server's host and port to the configuration before the action runs, since the action is given
 * neither.
 */
#include "TActionTest.h"

#include "Actions/IActionKinds.h"
#include "Classes/Base/Encodings.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/InstanceConfigKeys.h"
#include "Classes/Net/TestServers.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// The pattern bytes of the loopback HTTP server's "/bytes/<n>".
QByteArray NetworkActionPattern(int iCount) {
  QByteArray result;
  // The pattern starts again after 251 bytes: 300 bytes are one run from 0 to 250 followed by 0 to
  // 48.
  for (int i = 0; i < iCount; ++i) result.append(static_cast<char>(i % 251));
  return result;
}

// A file that cannot be opened gives a marker text, which keeps it apart from an empty file in a
// failed comparison.
QByteArray ReadWholeFile(const QString& iFilename) {
  QFile file(iFilename);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

}  // namespace

class DownloadActionsIntegration : public TActionTest {
protected:
  void SetUp() override {
    TActionTest::SetUp();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without its
    // server.
    ASSERT_TRUE(fHTTP.Start(QStringLiteral("http_server.py"), {})) << "no HTTP test server";
  }

  // Prepares the action without running it, so that a test can still add a user and password or
  // catch the failure.
  Ref<IDownloadFileAction> Download(const QString& iURL, const QString& iLocalFile,
                                    TDownloadType iType = dtDirect) {
    const Ref<IDownloadFileAction> action = NewActionAs<IDownloadFileAction>("DownloadFile");
    action->SetURL(iURL);
    action->SetLocalFilename(iLocalFile);
    action->SetDownloadType(iType);
    return action;
  }
  // The message of the action's failure.
  static QString FailureOf(const Ref<IDownloadFileAction>& iAction) {
    // When nothing is thrown a marker comes back, so a failure that did not happen shows up as a
    // wrong message.
    try {
      iAction->Execute(0, 0);
    } catch (const Exception& error) {
      return error.Message();
    }
    return QStringLiteral("(no failure)");
  }

  TServerProcess fHTTP;
};

TEST_F(DownloadActionsIntegration, DirectDownloadsAndFeedEnclosuresReachTheLocalFile) {
  const QString target = TempPath("news.mp3");
  Download(fHTTP.URL("/bytes/300"), target)->Execute(0, 0);
  EXPECT_EQ(ReadWholeFile(target), NetworkActionPattern(300));
  // The scheme in capitals is the same scheme.
  Download(fHTTP.URL("/bytes/20").replace("http:", "HTTP:"), target)->Execute(0, 0);
  // 20 bytes after 300 in the same file: equality also shows that nothing of the longer content is
  // left at the end.
  EXPECT_EQ(ReadWholeFile(target), NetworkActionPattern(20));

  const Ref<IDownloadFileAction> feed = Download(fHTTP.URL("/feed"), target, dtAtom);
  feed->Execute(0, 0);
  // These are not the bytes of the feed. The action takes the address of the current item from it,
  // /bytes/77 as the log line says, and stores what it finds there.
  EXPECT_EQ(ReadWholeFile(target), NetworkActionPattern(77));
  EXPECT_TRUE(PlayoutLogLines().contains("Info:Current item is: " + fHTTP.URL("/bytes/77")));
  EXPECT_TRUE(PlayoutLogLines().contains("Info:Download of " + fHTTP.URL("/feed") + " finished"));
  EXPECT_EQ(feed->GetCaption(), "Download file: " + fHTTP.URL("/feed"));

  // The underscore is needed because private is a keyword.
  const Ref<IDownloadFileAction> private_ = Download(fHTTP.URL("/private"), target);
  private_->SetUser("alice");
  private_->SetPassword("s3cret");
  private_->Execute(0, 0);
  EXPECT_EQ(ReadWholeFile(target), "welcome");
  // The password is stored encoded, the type always.
  const QString xml = private_->GetXML();
  EXPECT_TRUE(xml.contains("<Type>Direct</Type>")) << xml.toStdString();
  EXPECT_TRUE(xml.contains("<Password>" + EncodePassword("s3cret") + "</Password>")) << xml.toStdString();
  // Searches the whole XML, so the plain password must not turn up in another field either.
  EXPECT_FALSE(xml.contains("s3cret"));
}

TEST_F(DownloadActionsIntegration, FailuresLeaveTheLocalFileAsItWas) {
  const QString target = TempPath("kept.mp3");
  Download(fHTTP.URL("/bytes/5"), target)->Execute(0, 0);
  EXPECT_EQ(FailureOf(Download(fHTTP.URL("/emptyfeed"), target, dtAtom)), "No items found");
  EXPECT_THROW(Download(fHTTP.URL("/missing"), target)->Execute(0, 0), Exception);
  // Both failed downloads aimed at this file, so the 5 bytes must be those of the first one.
  EXPECT_EQ(ReadWholeFile(target), NetworkActionPattern(5));

  // The address is a good one, which leaves the empty filename as the only reason to fail.
  EXPECT_EQ(FailureOf(Download(fHTTP.URL("/bytes/5"), "")), "No local filename was specified.");
  EXPECT_EQ(FailureOf(Download("ftp://127.0.0.1/feed.xml", target, dtAtom)), "Unsupported format and protocol");
  // The message repeats the scheme as it was typed, with its capital letter.
  EXPECT_EQ(FailureOf(Download("Gopher://127.0.0.1/x", target)), "Protocol not supported: Gopher");
}

TEST_F(DownloadActionsIntegration, FTPDownloadsTheRemotePath) {
  QDir(TempPath()).mkpath("ftproot/news");
  QFile file(TempPath("ftproot/news/bulletin.mp3"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("bulletin bytes");
  // Closed before the server starts, so that the content is on disk when it is asked for.
  file.close();
  TServerProcess ftp;
  ASSERT_TRUE(ftp.Start(QStringLiteral("ftp_server.py"), {TempPath("ftproot")})) << "no FTP test server";
  const QString target = TempPath("bulletin.mp3");
  // Built after the start, because the address needs the port of the running server. The server's
  // root is ftproot, so the path begins with /news.
  const Ref<IDownloadFileAction> action =
      Download(QStringLiteral("ftp://127.0.0.1:%1/news/bulletin.mp3").arg(ftp.Port()), target);
  action->SetUser("alice");
  action->SetPassword("s3cret");
  action->Execute(0, 0);
  EXPECT_EQ(ReadWholeFile(target), "bulletin bytes");
}

class SendEmailActionIntegration : public TActionTest {};

TEST_F(SendEmailActionIntegration, SubjectAndBodyAreExpandedForTheClockItself) {
  const QString mailFolder = TempPath("mail");
  QDir().mkpath(mailFolder);
  TServerProcess smtp;
  ASSERT_TRUE(smtp.StartWithCertificate(QStringLiteral("smtp_server.py"), TempPath(), {mailFolder}))
      << "no SMTP test server";
  const Ref<IConfiguration> config = fPlayout->GetConfig();
  config->WriteString(kInstanceCategory, "SMTP", "Host", "127.0.0.1");
  config->WriteString(kInstanceCategory, "SMTP", "Port", QString::number(smtp.Port()));
  config->WriteString(kInstanceCategory, "SMTP", "SenderAddress", "studio@radio.test");
  config->WriteString(kInstanceCategory, "SMTP", "DefaultRecipient", "desk@radio.test");
  // Half an hour before the new year, so an offset of one hour would change the year that %Y
  // gives.
  fClock.SetNow(EncodeDateTime(2024, 12, 31, 23, 30, 0));

  const Ref<ISendEmailAction> action = NewActionAs<ISendEmailAction>("SendEmail");
  action->SetSubject("Report %Y");
  action->SetBody("Year %Y\nsecond line");
  action->SetOptions({aoUseVariables});
  action->SetTimeOffset(3600);
  // Both the action's own offset and the one passed in are 3600 seconds. Either would move 23:30
  // to 00:30 on 1 January 2025, so the 2024 expected below shows that neither counts for subject
  // and body.
  action->Execute(0, 3600);

  QFile mail(mailFolder + "/mail-1.json");
  // There is no waiting here: the mail has to be delivered by the time Execute returns.
  ASSERT_TRUE(mail.open(QIODevice::ReadOnly));
  const QJsonObject record = QJsonDocument::fromJson(mail.readAll()).object();
  QStringList subjects;
  for (const QJsonValue& header : record["headers"].toArray())
    if (header[0].toString() == "Subject") subjects.append(header[1].toString());
  // Compared as a list, so a second Subject header would fail as well.
  EXPECT_EQ(subjects, QStringList{"Report 2024"});
  EXPECT_TRUE(record["body"].toString().startsWith("Year 2024")) << record["body"].toString().toStdString();
  // The action names no recipient, so the default from the configuration is used.
  EXPECT_EQ(record["rcpt_tos"].toArray().first().toString(), "desk@radio.test");
}
