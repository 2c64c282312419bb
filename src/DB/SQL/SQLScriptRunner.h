#pragma once

#include "Classes/SQL/ISQLConnection.h"

#include <QByteArray>
#include <QString>

#include <vector>

// One statement of a schema script.
struct TSQLScriptStatement {
  QString SQL;
  // Marked "#FAILSAFE# ": its failure is ignored.
  bool FailSafe = false;
};

// The text of a schema script compiled into the program, found by name without regard to letter
// case ("SQL_SCHEMA_PG", "db_upgrade_23_pg"). Raises EResourceError for a name that names none.
QByteArray LoadSQLResource(const QString& iName);

// Whether a script of that name is compiled in.
bool SQLResourceExists(const QString& iName);

// The statements of a script: line breaks count as blanks, statements end at ";" (blanks around it
// dropped), empty pieces are skipped and a leading "#FAILSAFE# " is taken off into the mark.
std::vector<TSQLScriptStatement> SplitSQLScript(const QByteArray& iScript);

// Runs the script iName statement by statement on iConnection, in whatever transaction the caller
// holds (it opens none). A failing statement raises ESQLError "SQL Error: "<message>". Query:
// "<statement>"" unless it is fail-safe or iIgnoreErrors is set; then the script goes on. A
// statement that cannot even be prepared raises its own error.
void ExecuteSQLResource(ISQLConnection& iConnection, const QString& iName, bool iIgnoreErrors);
