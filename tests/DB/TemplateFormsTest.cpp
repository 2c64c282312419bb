/*
 * Rewrites XML and JSON into one fixed spelling, so that two stored forms can be compared as plain
 * strings. Input that does not parse gives a text in parentheses instead.
 */
#include "TemplateFormsTest.h"

#include <QJsonDocument>
#include <QStringList>
#include <QXmlStreamReader>

QString CanonicalXML(const QString& iXML) {
  QXmlStreamReader reader(iXML);
  QString result;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement()) {
      QStringList attributes;
      for (const QXmlStreamAttribute& attribute : reader.attributes())
        attributes.append(attribute.name().toString() + "=\"" + attribute.value().toString() + '"');
      // Sorting makes the order in the source irrelevant: y="2" x="1" comes out as x="1" y="2".
      attributes.sort();
      result += '<' + reader.name().toString() + (attributes.isEmpty() ? "" : ' ' + attributes.join(' ')) + '>';
    } else if (reader.isEndElement()) {
      // The reader reports an end for <a/> too, so it equals <a></a>.
      result += "</" + reader.name().toString() + '>';
    } else if (reader.isCharacters() && !reader.isWhitespace()) {
      result += reader.text().toString();
    }
  }
  // The loop also ends at a parse error; the partial result is then dropped.
  return reader.hasError() ? "(not XML: " + reader.errorString() + ')' : result;
}

QString CanonicalJSON(const QString& iJSON) {
  // Qt keeps the members of an object sorted by name.
  const QJsonDocument document = QJsonDocument::fromJson(iJSON.toUtf8());
  return document.isNull() ? "(not JSON)" : QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}
