#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One part of a "multipart/form-data" body: where its content lies in the body, not a copy.
struct TFormDataPart {
  QString Name;
  // The "filename" of the part's Content-Disposition; empty when it names none.
  QString Filename;
  QByteArray ContentType;
  qsizetype Offset = 0;
  qsizetype Length = 0;
};

// The parts of a multipart body whose Content-Type header is iContentType (which carries the
// boundary), in body order. A body without a boundary or with a part that is not closed gives the
// parts before it; the content is never read into copies.
QList<TFormDataPart> ParseMultipartFormData(const QByteArray& iContentType, const QByteArray& iBody);

// The first part of that name, or null.
const TFormDataPart* FindFormDataPart(const QList<TFormDataPart>& iParts, const QString& iName);
// The content of a part as UTF-8 text; empty for a missing part.
QString FormDataPartText(const QByteArray& iBody, const TFormDataPart* iPart);
