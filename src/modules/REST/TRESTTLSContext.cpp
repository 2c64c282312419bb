/*
 * Builds the OpenSSL server context from the certificate, key and root files and frees it at the
 * end. Each failed step raises an error that carries the texts OpenSSL queued for this thread,
 * which is why the queue is cleared first.
 */
#include "modules/REST/TRESTTLSContext.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "modules/REST/ERESTServerError.h"

#include <QFile>
#include <QStringList>

#include <openssl/err.h>
#include <openssl/ssl.h>

namespace {

// The texts of OpenSSL's error queue of this thread, which it empties.
QString TakeOpenSSLErrors() {
  // Several queued errors are joined, oldest first, as "first; second".
  QStringList texts;
  while (const unsigned long code = ERR_get_error()) {
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    texts.append(QString::fromUtf8(text));
  }
  return texts.join(QStringLiteral("; "));
}

[[noreturn]] void RaiseTLSError(const QString& iWhat, const QString& iFile) {
  throw ERESTServerError(FormatText(Translate("Cannot use %s \"%s\": %s"), {iWhat, iFile, TakeOpenSSLErrors()}));
}

}  // namespace

TRESTTLSContext::TRESTTLSContext(const QString& iCertificateFile, const QString& iKeyFile,
                                 const QString& iRootCertificateFile) {
  // Errors left by earlier OpenSSL calls on this thread would otherwise show up in the messages
  // raised here.
  ERR_clear_error();
  fContext = SSL_CTX_new(TLS_server_method());
  if (!fContext)
    throw ERESTServerError(FormatText(Translate("Cannot create the TLS context: %s"), {TakeOpenSSLErrors()}));
  // The destructor does not run when a constructor throws, so the context has to be freed in the
  // catch block.
  try {
    SSL_CTX_set_min_proto_version(fContext, TLS1_2_VERSION);
    SSL_CTX_set_options(fContext,
                        SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION | SSL_OP_CIPHER_SERVER_PREFERENCE);
    const QByteArray certificate = QFile::encodeName(iCertificateFile);
    const QByteArray key = QFile::encodeName(iKeyFile);
    const QByteArray root =
        QFile::encodeName(iRootCertificateFile.isEmpty() ? iCertificateFile : iRootCertificateFile);
    // The certificate is loaded before the key, so that OpenSSL can compare the key with it.
    if (SSL_CTX_use_certificate_chain_file(fContext, certificate.constData()) != 1)
      RaiseTLSError(Translate("the certificate file"), iCertificateFile);
    if (SSL_CTX_use_PrivateKey_file(fContext, key.constData(), SSL_FILETYPE_PEM) != 1)
      RaiseTLSError(Translate("the key file"), iKeyFile);
    if (SSL_CTX_check_private_key(fContext) != 1) RaiseTLSError(Translate("the key file"), iKeyFile);
    // The roots complete the chain the server sends.
    if (SSL_CTX_load_verify_locations(fContext, root.constData(), nullptr) != 1)
      RaiseTLSError(Translate("the root certificate file"), QFile::decodeName(root));
  } catch (...) {
    SSL_CTX_free(fContext);
    throw;
  }
}

TRESTTLSContext::~TRESTTLSContext() {
  // OpenSSL counts references: sessions made from the context keep it alive until they are freed.
  SSL_CTX_free(fContext);
}
