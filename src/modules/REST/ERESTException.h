#pragma once

#include "Classes/Base/Exception.h"

// A REST answer other than success: the status code, the body (the message when the content is
// empty) and the message, which becomes the reason phrase.
class ERESTException : public Exception {
public:
  ERESTException(int iCode, const QString& iContent, const QString& iErrorMessage)
      : Exception(iErrorMessage), fCode(iCode), fContent(iContent.isEmpty() ? iErrorMessage : iContent) {}

  int Code() const { return fCode; }
  const QString& Content() const { return fContent; }

private:
  int fCode;
  QString fContent;
};
