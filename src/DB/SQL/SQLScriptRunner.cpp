/*
 * Runs SQL scripts held as resources: the text is loaded, cut at its semicolons, and the
 * statements are prepared and executed one by one in script order. Whether a failing statement
 * ends the run depends on the caller's flag and on a mark the statement may carry.
 */
#include "DB/SQL/SQLScriptRunner.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/SQL/ESQLError.h"
#include "Classes/Tools/FileTools.h"

#include <QFile>
#include <QRegularExpression>

namespace {

const QString kSQLScriptFailSafeMark = QStringLiteral("#FAILSAFE# ");


}  // namespace

// Names are lowercased here and in SQLResourceExists, so both find the same resource.
QByteArray LoadSQLResource(const QString& iName) {
  return LoadResourceBytes(iName.toLower(), QStringLiteral("SQL"));
}

bool SQLResourceExists(const QString& iName) {
  return QFile::exists(QStringLiteral(":/SQL/") + iName.toLower());
}

std::vector<TSQLScriptStatement> SplitSQLScript(const QByteArray& iScript) {
  QString text = QString::fromLatin1(iScript);
  text.remove(QLatin1Char('\r'));
  // A blank replaces the line break, so words on neighbouring lines stay apart.
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  static const QRegularExpression separator(QStringLiteral("\\s*;\\s*"));
  std::vector<TSQLScriptStatement> statements;
  for (QString piece : text.split(separator)) {
    // Blanks before the first statement or after a last one without ";" make no statement.
    piece = piece.trimmed();
    if (piece.isEmpty()) continue;
    TSQLScriptStatement statement;
    // "#FAILSAFE# DROP TABLE a" becomes "DROP TABLE a" with FailSafe set.
    if (piece.startsWith(kSQLScriptFailSafeMark)) {
      statement.FailSafe = true;
      piece.remove(0, kSQLScriptFailSafeMark.size());
    }
    statement.SQL = piece;
    statements.push_back(std::move(statement));
  }
  return statements;
}

void ExecuteSQLResource(ISQLConnection& iConnection, const QString& iName, bool iIgnoreErrors) {
  for (const TSQLScriptStatement& statement : SplitSQLScript(LoadSQLResource(iName))) {
    const Ref<ISQLPreparedStatement> prepared = iConnection.PrepareStatement(statement.SQL);
    try {
      prepared->ExecuteUpdatePrepared();
    } catch (const ESQLError& error) {
      if (iIgnoreErrors || statement.FailSafe) continue;
      // The new error adds the query but keeps code, state and serialization flag for callers that
      // test them.
      throw ESQLError(FormatText(Translate("SQL Error: \"%s\". Query: \"%s\""), {error.Message(), statement.SQL}),
                      error.NativeCode(), error.State(), error.IsSerializationFailure());
    }
  }
}
