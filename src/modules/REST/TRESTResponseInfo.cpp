/*
 * Chooses the body bytes of a response, falling back to UTF-8 when Qt has no valid encoder for
 * CharSet.
 */
#include "modules/REST/TRESTResponseInfo.h"

#include <QStringEncoder>

QByteArray TRESTResponseInfo::ContentBytes() const {
  if (!ContentData.isNull()) return ContentData;
  if (!CharSet.isEmpty() && CharSet.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0) {
    QStringEncoder encoder(qPrintable(CharSet));
    if (encoder.isValid()) return encoder.encode(ContentText);
  }
  return ContentText.toUtf8();
}
