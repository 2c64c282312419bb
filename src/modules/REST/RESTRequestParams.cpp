/*
 * Turns URL-encoded request text into parameter lines and compares media types, with which the
 * server decides whether a form body joins the query string.
 */
#include "modules/REST/RESTRequestParams.h"

#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Net/NetTools.h"

Ref<IStrings> ParseRequestParams(const QByteArray& iText, const QByteArray& iContentType) {
  const Ref<IStrings> result = MakeRef<TStringsAdapter>();
  QList<QByteArray> pieces = iText.split('&');
  if (!pieces.isEmpty() && pieces.last().isEmpty()) pieces.removeLast();
  for (QByteArray& piece : pieces) {
    // Must precede the percent decoding, so that an escaped plus ("%2B") still comes out as "+".
    piece.replace('+', ' ');
    result->Add(DecodeResponseText(QByteArray::fromPercentEncoding(piece), iContentType));
  }
  return result;
}

bool HasMediaType(const QByteArray& iContentType, const QByteArray& iMediaType) {
  const qsizetype parameters = iContentType.indexOf(';');
  return iContentType.left(parameters < 0 ? iContentType.size() : parameters)
             .trimmed()
             .compare(iMediaType, Qt::CaseInsensitive) == 0;
}
