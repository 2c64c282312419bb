/*
 * Splits a connection string into name and value pairs in one pass from left to right, keeping
 * their order and any duplicates. The look-ups scan that list, and the typed getters build on
 * Value and give the caller's default when its text does not parse. The form for logs parses the
 * text afresh and decides by name which values to mask.
 */
#include "Classes/SQL/TSQLConnectionString.h"

#include <QStringList>

TSQLConnectionString::TSQLConnectionString(const QString& iText) {
  qsizetype pos = 0;
  const qsizetype length = iText.size();
  while (pos < length) {
    const qsizetype equals = iText.indexOf(u'=', pos);
    const qsizetype semicolon = iText.indexOf(u';', pos);
    // When a ";" comes first, the "=" belongs to a later piece: in "abc;Port=5" the scan moves on
    // to "Port".
    if (equals < 0 || (semicolon >= 0 && semicolon < equals)) {
      // A piece without "=" carries nothing.
      if (semicolon < 0) break;
      pos = semicolon + 1;
      continue;
    }
    const QString name = iText.mid(pos, equals - pos).trimmed();
    pos = equals + 1;
    while (pos < length && iText[pos] == u' ') ++pos;
    QString value;
    if (pos < length && iText[pos] == u'"') {
      ++pos;
      while (pos < length) {
        if (iText[pos] == u'"') {
          if (pos + 1 < length && iText[pos + 1] == u'"') {
            value += u'"';
            pos += 2;
            continue;
          }
          ++pos;
          break;
        }
        value += iText[pos++];
      }
      // A ";" inside the quotes was taken as part of the value; this one ends the pair, and text
      // between it and the closing quote is dropped.
      const qsizetype end = iText.indexOf(u';', pos);
      pos = end < 0 ? length : end + 1;
    } else {
      const qsizetype end = iText.indexOf(u';', pos);
      value = iText.mid(pos, end < 0 ? -1 : end - pos).trimmed();
      pos = end < 0 ? length : end + 1;
    }
    // A piece such as "=x" is dropped only here, after pos has moved past its value.
    if (!name.isEmpty()) fPairs.append({name, value});
  }
}

bool TSQLConnectionString::Contains(const QString& iName) const {
  for (const auto& pair : fPairs)
    if (pair.first.compare(iName, Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString TSQLConnectionString::Value(const QString& iName, const QString& iDefault) const {
  for (auto it = fPairs.crbegin(); it != fPairs.crend(); ++it)
    if (it->first.compare(iName, Qt::CaseInsensitive) == 0) return it->second;
  return iDefault;
}

bool TSQLConnectionString::BoolValue(const QString& iName, bool iDefault) const {
  const QString value = Value(iName).trimmed().toLower();
  if (value == u"true" || value == u"yes" || value == u"on" || value == u"1") return true;
  if (value == u"false" || value == u"no" || value == u"off" || value == u"0") return false;
  return iDefault;
}

int TSQLConnectionString::IntValue(const QString& iName, int iDefault) const {
  bool ok = false;
  // An absent name gives empty text, which fails the conversion just as "15s" does, so both yield
  // the default.
  const int value = Value(iName).trimmed().toInt(&ok);
  return ok ? value : iDefault;
}

QString SQLConnectionStringForLog(const QString& iText) {
  static const char* const secretParts[] = {"pass", "pwd", "secret", "token", "key"};
  const TSQLConnectionString parsed(iText);
  QStringList pairs;
  for (const auto& [name, value] : parsed.Pairs()) {
    const QString lowerName = name.toLower();
    bool secret = false;
    // A part may stand anywhere in the name, so "Password" and "SSLKeyFile" are both masked.
    for (const char* part : secretParts) secret = secret || lowerName.contains(QLatin1String(part));
    pairs.append(name + u'=' + (secret ? QStringLiteral("***") : value));
  }
  return pairs.join(u';');
}
