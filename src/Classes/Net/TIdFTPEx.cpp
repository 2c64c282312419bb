/*
 * Downloads one file over FTP into a local file that is put in place only at the end. Get opens
 * the atomic writer, sets up a TCurlTransfer whose sink feeds it, runs the transfer and then
 * commits. Failures of the local file are turned into ENetError, so callers handle one family of
 * errors. FTPDownloadFile fills in defaults for missing details and calls Get.
 */
#include "Classes/Net/TIdFTPEx.h"

#include "Classes/Net/ENetError.h"
#include "Classes/Net/NetTools.h"
#include "Classes/Net/TCurlTransfer.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/EOSError.h"
#include "Classes/Base/TAtomicFileWriter.h"
#include "Classes/Base/Translate.h"

#include <QUrl>

#include <optional>

namespace {

constexpr int kFTPDefaultPort = 21;
constexpr int kFTPDownloadTimeout = 10000;

QString FTPText(const char* iText, const QString& iArgument) {
  return FormatText(Translate(iText), {iArgument});
}

}  // namespace

void TIdFTPEx::Get(const QString& iRemoteFile, const QString& iLocalFile) {
  // The local file is written beside its place and replaces it only once the whole file is in.
  const auto fileError = [&iLocalFile](const char* iText, const EOSError& iError) {
    return ENetError(FTPText(iText, iLocalFile) + QStringLiteral(": ") + iError.Message());
  };
  // Optional, so that construction can fail inside the try block while the writer lives on through
  // the transfer.
  std::optional<TAtomicFileWriter> file;
  try {
    file.emplace(iLocalFile);
  } catch (const EOSError& error) {
    throw fileError("Cannot create file %s", error);
  }

  TCurlTransfer transfer;
  // The remote name goes to RETR as it stands (no CWD per path part), as the server names it.
  QUrl url;
  url.setScheme(QStringLiteral("ftp"));
  url.setHost(Host);
  url.setPort(Port > 0 ? Port : kFTPDefaultPort);
  // Slashes stay as they are and other special characters are encoded: "music/a b.mp3" ends the
  // URL as "/music/a%20b.mp3". User name and password are passed as options and stay out of the
  // URL.
  const QByteArray url8 =
      url.toString(QUrl::FullyEncoded).toUtf8() + '/' + QUrl::toPercentEncoding(iRemoteFile, "/");
  transfer.SetOption(CURLOPT_URL, url8);
  transfer.SetOption(CURLOPT_PROTOCOLS_STR, QByteArray("ftp"));
  transfer.SetOption(CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
  transfer.SetOption(CURLOPT_USERNAME, Username.toUtf8());
  transfer.SetOption(CURLOPT_PASSWORD, Password.toUtf8());
  // Binary (TYPE I) and passive are libcurl's defaults as long as no FTPPORT is set.
  transfer.SetOption(CURLOPT_TRANSFERTEXT, 0L);
  // With a time-out of 0 or less, libcurl's own connect limit applies and waits for data are
  // unbounded.
  if (fTimeout > 0) transfer.SetOption(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(fTimeout));
  transfer.SetReadTimeout(fTimeout);
  transfer.SetSink([&](const char* iData, qsizetype iSize) {
    try {
      file->Write(iData, iSize);
    } catch (const EOSError& error) {
      // This crosses libcurl by way of the transfer's Guard and comes out of Perform below.
      throw fileError("Cannot write file %s", error);
    }
  });
  transfer.Perform();
  // Reached only when Perform did not throw, so a broken transfer is never committed.
  try {
    file->Commit();
  } catch (const EOSError& error) {
    throw fileError("Cannot write file %s", error);
  }
}

int FTPPortNumber(const QString& iPort) {
  bool isNumber = false;
  const qlonglong port = iPort.trimmed().toLongLong(&isNumber);
  // " 2121 " gives 2121, "abc" and an empty text give 21, and "70000" throws. "0" passes as 0,
  // which Get then replaces with 21.
  if (!isNumber) return kFTPDefaultPort;
  return CheckedPortNumber(port);
}

void FTPDownloadFile(const QString& iHost, const QString& iPort, const QString& iRemoteFile,
                     const QString& iLocalFile, const QString& iUser, const QString& iPassword) {
  TIdFTPEx client(kFTPDownloadTimeout);
  client.Host = iHost;
  client.Port = FTPPortNumber(iPort);
  client.Username = iUser.isEmpty() ? QStringLiteral("anonymous") : iUser;
  client.Password = iPassword.isEmpty() ? QStringLiteral("guestuser@visitorxx") : iPassword;
  client.Get(iRemoteFile, iLocalFile);
}
