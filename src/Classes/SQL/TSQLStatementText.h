#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// How a driver writes parameter markers in the text it prepares.
enum TSQLMarkerStyle : int {
  msNumberedQuestion,  // ?1, ?2 ... (SQLite; one number per parameter)
  msDollar,            // $1, $2 ... (PostgreSQL)
  msQuestion           // ? per occurrence (MySQL, ODBC)
};

// A statement text as a driver prepares it: dialect escapes expanded for one driver and parameter
// markers rewritten. Markers are ":name" (one parameter per distinct name, letter case ignored)
// and "?" (one parameter each); text in quotes, comments and "::" casts is left alone.
class TSQLStatementText {
public:
  // iDriver is the name the escapes test ("SQLite", "PG", "MySQL", "MSSQL", "ODBC").
  TSQLStatementText(const QString& iSQL, const QString& iDriver, TSQLMarkerStyle iStyle);

  const QString& Text() const { return fText; }
  // Names of the parameters in order of first appearance; empty for "?" markers.
  const QStringList& ParamNames() const { return fParamNames; }
  // For each marker in the text, in order, the 0-based index of its parameter.
  const std::vector<int>& Occurrences() const { return fOccurrences; }

  // Keeps "{IF driver}...{FI}" text only for that driver and turns "{IIF (driver, a, b)}" into a
  // for that driver and b otherwise; driver names match without regard to case.
  static QString ExpandEscapes(const QString& iSQL, const QString& iDriver);

private:
  void ParseMarkers(const QString& iSQL, TSQLMarkerStyle iStyle);

  QString fText;
  QStringList fParamNames;
  std::vector<int> fOccurrences;
};
