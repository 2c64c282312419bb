/*
 * Passes the message to the base class and keeps the code and content beside it.
 */
#include "DB/EDBBackendException.h"

#include "Classes/Base/Translate.h"

EDBBackendException::EDBBackendException(int iCode, const QString& iContent, const QString& iErrorMessage)
    : Exception(iErrorMessage), fCode(iCode), fContent(iContent.isEmpty() ? iErrorMessage : iContent) {}

// Without content, Content() returns the translated message.
EDBBackendException404::EDBBackendException404(const QString& iContent)
    : EDBBackendException(404, iContent, Translate("Not found")) {}
