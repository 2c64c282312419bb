#pragma once

#include <QString>

typedef struct ssl_ctx_st SSL_CTX;

// The TLS settings of a REST listener: an OpenSSL server context that speaks TLS 1.2 or newer,
// with the certificate chain, its private key and the root certificates that complete the chain.
class TRESTTLSContext {
public:
  // Raises ERESTServerError with OpenSSL's text when a file is missing or unreadable or the key
  // does not belong to the certificate. An empty root file means that the certificate file serves
  // as root certificate.
  TRESTTLSContext(const QString& iCertificateFile, const QString& iKeyFile,
                  const QString& iRootCertificateFile);
  ~TRESTTLSContext();
  TRESTTLSContext(const TRESTTLSContext&) = delete;
  TRESTTLSContext& operator=(const TRESTTLSContext&) = delete;

  SSL_CTX* Handle() const { return fContext; }

private:
  SSL_CTX* fContext = nullptr;
};
