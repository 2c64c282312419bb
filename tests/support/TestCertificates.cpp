/*
 * Runs openssl once to make a key and a certificate signed with it, and succeeds only if the tool
 * exited with 0 and both files exist.
 */
#include "support/TestCertificates.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

bool MakeSelfSignedCertificate(const QString& iFolder, QString& oCertificate, QString& oKey) {
  // Set before the tool runs, so the caller gets both paths even when the result is false.
  oCertificate = iFolder + QStringLiteral("/cert.pem");
  oKey = iFolder + QStringLiteral("/key.pem");
  QProcess openssl;
  openssl.setProcessChannelMode(QProcess::MergedChannels);
  // -nodes leaves the key unencrypted, so loading it needs no passphrase; TLS clients that check
  // the host compare an IP address with the subjectAltName entry.
  openssl.start(
      QStringLiteral("openssl"),
      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
       QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"),
       oKey, QStringLiteral("-out"), oCertificate});
  if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
    ADD_FAILURE() << "openssl req failed: " << openssl.readAll().constData();
    return false;
  }
  return QFile::exists(oCertificate) && QFile::exists(oKey);
}
