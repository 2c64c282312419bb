#include "modules/DBServer/MultipartFormData.h"

namespace {

// The value of a "name=value" or name="value" parameter in a header value; empty when missing.
QByteArray HeaderParameter(const QByteArray& iValue, const QByteArray& iName) {
  for (QByteArray piece : iValue.split(';')) {
    piece = piece.trimmed();
    const qsizetype equals = piece.indexOf('=');
    if (equals < 0 || piece.left(equals).trimmed().compare(iName, Qt::CaseInsensitive) != 0) continue;
    QByteArray value = piece.mid(equals + 1).trimmed();
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) value = value.mid(1, value.size() - 2);
    return value;
  }
  return {};
}

void ReadPartHeaders(const QByteArray& iHead, TFormDataPart& ioPart) {
  for (const QByteArray& line : iHead.split('\n')) {
    const qsizetype colon = line.indexOf(':');
    if (colon < 0) continue;
    const QByteArray name = line.left(colon).trimmed();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name.compare("Content-Disposition", Qt::CaseInsensitive) == 0) {
      ioPart.Name = QString::fromUtf8(HeaderParameter(value, "name"));
      ioPart.Filename = QString::fromUtf8(HeaderParameter(value, "filename"));
    } else if (name.compare("Content-Type", Qt::CaseInsensitive) == 0) {
      ioPart.ContentType = value;
    }
  }
}

}  // namespace

QList<TFormDataPart> ParseMultipartFormData(const QByteArray& iContentType, const QByteArray& iBody) {
  QList<TFormDataPart> parts;
  const QByteArray boundary = HeaderParameter(iContentType, "boundary");
  if (boundary.isEmpty()) return parts;
  const QByteArray delimiter = "--" + boundary;
  qsizetype position = iBody.indexOf(delimiter);
  while (position >= 0) {
    position += delimiter.size();
    if (iBody.mid(position, 2) == "--") break;
    const qsizetype headStart = iBody.indexOf("\r\n", position);
    if (headStart < 0) break;
    const qsizetype headEnd = iBody.indexOf("\r\n\r\n", headStart);
    if (headEnd < 0) break;
    const qsizetype contentStart = headEnd + 4;
    const qsizetype next = iBody.indexOf("\r\n" + delimiter, contentStart);
    if (next < 0) break;
    TFormDataPart part;
    ReadPartHeaders(iBody.mid(headStart + 2, qMax<qsizetype>(0, headEnd - headStart - 2)), part);
    part.Offset = contentStart;
    part.Length = next - contentStart;
    parts.append(part);
    position = next + 2;
  }
  return parts;
}

const TFormDataPart* FindFormDataPart(const QList<TFormDataPart>& iParts, const QString& iName) {
  for (const TFormDataPart& part : iParts)
    if (part.Name == iName) return &part;
  return nullptr;
}

QString FormDataPartText(const QByteArray& iBody, const TFormDataPart* iPart) {
  return iPart ? QString::fromUtf8(iBody.mid(iPart->Offset, iPart->Length)) : QString();
}
