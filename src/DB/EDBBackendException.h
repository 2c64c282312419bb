#pragma once

#include "Classes/Base/Exception.h"

// The failure of a database request with its HTTP-style status code (400 bad request, 403 refused,
// 404 not found, 409 version conflict) and the content of the error answer.
class EDBBackendException : public Exception {
public:
  // The content is iContent, or the message when iContent is empty.
  EDBBackendException(int iCode, const QString& iContent, const QString& iErrorMessage);

  int Code() const noexcept { return fCode; }
  const QString& Content() const noexcept { return fContent; }

private:
  int fCode;
  QString fContent;
};

// A resource that does not exist: code 404, message "Not found".
class EDBBackendException404 : public EDBBackendException {
public:
  explicit EDBBackendException404(const QString& iContent);
};
