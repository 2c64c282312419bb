#pragma once

#include <QList>
#include <QPair>
#include <QString>

// A connection string: "Name=Value" pairs separated by ";", values optionally in double quotes
// (a doubled quote inside stands for one). Names are matched without regard to case; when a name
// appears twice the later pair wins, so user-configured pairs appended at the end override.
class TSQLConnectionString {
public:
  explicit TSQLConnectionString(const QString& iText);

  bool Contains(const QString& iName) const;
  QString Value(const QString& iName, const QString& iDefault = {}) const;
  // "True", "Yes", "On" and "1" are true, "False", "No", "Off" and "0" false, anything else the
  // default.
  bool BoolValue(const QString& iName, bool iDefault) const;
  int IntValue(const QString& iName, int iDefault) const;
  const QList<QPair<QString, QString>>& Pairs() const { return fPairs; }

private:
  QList<QPair<QString, QString>> fPairs;
};

// The connection string as it may appear in logs: the values of pairs whose name speaks of a secret
// (password, pwd, secret, token, key) replaced by "***"; pairs joined by ";".
QString SQLConnectionStringForLog(const QString& iText);
